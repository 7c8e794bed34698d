// A per-client limit on submissions: each client address has a bucket of
// `perMinute` submissions that refills evenly over a minute. IPv6 addresses
// share a bucket per /64 network (AddressKey).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // perMinute 0: no limit.
  explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

  // Takes one submission from the bucket of the address (normal form); false
  // (and the seconds until the next one is allowed) when it is empty.
  bool Allow(const std::string& address, Clock::time_point now, int& retryAfterSeconds);
  // How many buckets it keeps.
  size_t TrackedAddresses();

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  double Refilled(const Bucket& b, Clock::time_point now) const;
  void ForgetFullBuckets(Clock::time_point now);

  // Past this many addresses, buckets that have refilled are forgotten: the
  // map holds only the addresses that submitted within the last minute.
  static constexpr size_t kMinTidyAbove = 4096;

  const int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  size_t tidyAbove_ = kMinTidyAbove;
};

}  // namespace scores
