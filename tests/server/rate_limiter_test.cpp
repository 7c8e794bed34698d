// The per-address limit on submissions.
#include <gtest/gtest.h>

#include "server/client_address.h"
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

TEST(ClientAddress, WhoTheClientIsBehindATrustedProxy) {
  struct Case {
    const char* peer;
    const char* forwardedFor;  // the X-Forwarded-For lines joined
    const char* trusted;
    const char* client;
  };
  const Case cases[] = {
      {"198.51.100.7", "203.0.113.9", "", "198.51.100.7"},                        // no proxy: the peer
      {"198.51.100.7", "203.0.113.9", "127.0.0.1", "198.51.100.7"},               // not the proxy: its header is ignored
      {"127.0.0.1", "203.0.113.9", "127.0.0.1", "203.0.113.9"},
      {"127.0.0.1", "1.1.1.1, 2.2.2.2,3.3.3.3 ", "127.0.0.1", "3.3.3.3"},       // the last address, the proxy's own
      {"127.0.0.1", "", "127.0.0.1", "127.0.0.1"},                                // no header: the proxy
      {"127.0.0.1", "1.1.1.1, unknown", "127.0.0.1", "127.0.0.1"},              // not an address: the proxy
      {"127.0.0.1", "1.1.1.1,", "127.0.0.1", "127.0.0.1"},
      {"127.0.0.1", "::FFFF:203.0.113.9", "127.0.0.1", "203.0.113.9"},          // mapped: IPv4
      {"::1", "2001:DB8::0:1", "::1", "2001:db8::1"},                             // canonical IPv6
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, c.trusted), c.client)
        << c.peer << " / " << c.forwardedFor << " / " << c.trusted;

  // A [::] listener sees an IPv4 proxy as ::ffff:127.0.0.1: it is still 127.0.0.1.
  EXPECT_EQ(NormalAddress("::ffff:127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(NormalAddress("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(NormalAddress("[::1]"), "");
  EXPECT_EQ(NormalAddress("localhost"), "");
  EXPECT_EQ(NormalAddress(std::string(100, '1')), "");
}

TEST(ClientAddress, LimitsCountIpv6ByItsSlash64) {
  const std::pair<const char*, const char*> keys[] = {
      {"203.0.113.9", "203.0.113.9"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::1", "::/64"},
  };
  for (const auto& [address, key] : keys) EXPECT_EQ(AddressKey(address), key) << address;

  RateLimiter limiter(1);
  int retry = 0;
  const RateLimiter::Clock::time_point t0{};
  EXPECT_TRUE(limiter.Allow("2001:db8:1:2::1", t0, retry));
  EXPECT_FALSE(limiter.Allow("2001:db8:1:2:ffff::9", t0, retry)) << "the same /64";
  EXPECT_TRUE(limiter.Allow("2001:db8:1:3::1", t0, retry)) << "the next /64";
  EXPECT_EQ(limiter.TrackedAddresses(), 2u);
}

}  // namespace
}  // namespace scores
