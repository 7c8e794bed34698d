// How many connections the server holds: in all, and from one client
// address (IPv6 by /64, as the rate limit counts them). A connection over
// either limit is closed as soon as it is accepted, so that a few addresses
// holding connections open cannot crowd out everyone else.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class ConnectionLimits {
 public:
  // `exempt` (normal form; empty: none) has no per-address limit: the
  // trusted proxy brings the connections of many clients.
  ConnectionLimits(size_t total, size_t perAddress, std::string exempt)
      : total_(total), perAddress_(perAddress), exempt_(std::move(exempt)) {}

  enum class Admission { kAdmitted, kTooManyInAll, kTooManyFromAddress };
  // Counts a new connection from `address` (normal form) when both limits
  // allow it; an admitted one is given back with Release.
  Admission Admit(const std::string& address);
  void Release(const std::string& address);
  size_t Open();

 private:
  const size_t total_;
  const size_t perAddress_;
  const std::string exempt_;
  std::mutex mutex_;
  size_t open_ = 0;
  std::unordered_map<std::string, size_t> byKey_;
};

}  // namespace scores
