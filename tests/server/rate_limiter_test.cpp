// The per-address limit on submissions.
#include <gtest/gtest.h>

#include "server/rate_limiter.h"

namespace scores {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, ABurstPerAddressThatRefillsOverAMinute) {
  RateLimiter limiter(6);
  const RateLimiter::Clock::time_point t0{};
  int retry = 0;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0, retry)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0, retry));
  EXPECT_EQ(retry, 10) << "one submission comes back every ten seconds";
  EXPECT_TRUE(limiter.Allow("10.0.0.2", t0, retry)) << "another address has its own bucket";
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 9s, retry));
  EXPECT_EQ(retry, 1);
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + 10s, retry));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 10s, retry));
  // A long pause refills the bucket only up to its size.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + 1h, retry)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 1h, retry));

  RateLimiter unlimited(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(unlimited.Allow("10.0.0.1", t0, retry));
}

TEST(RateLimiter, ForgetsIdleAddressesButNotActiveOnes) {
  RateLimiter limiter(1);
  const RateLimiter::Clock::time_point t0{};
  int retry = 0;
  for (int i = 0; i < 4000; ++i) limiter.Allow("idle" + std::to_string(i), t0, retry);
  ASSERT_TRUE(limiter.Allow("busy", t0 + 59s, retry));
  // Past a few thousand addresses the buckets that have refilled (those
  // idle for a minute) are forgotten; the busy one, still empty, is kept.
  for (int i = 0; i < 200; ++i) limiter.Allow("new" + std::to_string(i), t0 + 61s, retry);
  EXPECT_LT(limiter.TrackedAddresses(), 300u);
  EXPECT_FALSE(limiter.Allow("busy", t0 + 61s, retry));
  EXPECT_TRUE(limiter.Allow("idle1", t0 + 61s, retry));
}

}  // namespace
}  // namespace scores
