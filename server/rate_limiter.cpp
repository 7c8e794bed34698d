#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

#include "server/client_address.h"

namespace scores {
double RateLimiter::Refilled(const Bucket& b, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - b.updated).count();
  return std::min<double>(perMinute_, b.tokens + std::max(0.0, seconds) * perMinute_ / 60.0);
}

void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& item) { return Refilled(item.second, now) >= perMinute_; });
  // Addresses that are all still active: look again only when they have doubled.
  tidyAbove_ = std::max(kMinTidyAbove, 2 * buckets_.size());
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now, int& retryAfterSeconds) {
  retryAfterSeconds = 0;
  if (perMinute_ <= 0) return true;
  const std::string key = AddressKey(address);
  std::lock_guard lock(mutex_);
  if (buckets_.size() > tidyAbove_ && !buckets_.contains(key)) ForgetFullBuckets(now);
  auto [it, added] = buckets_.try_emplace(key, Bucket{static_cast<double>(perMinute_), now});
  Bucket& b = it->second;
  b.tokens = Refilled(b, now);
  b.updated = now;
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) * 60.0 / perMinute_)));
  return false;
}

size_t RateLimiter::TrackedAddresses() {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

}  // namespace scores
