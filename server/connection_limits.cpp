#include "server/connection_limits.h"

#include "server/client_address.h"

namespace scores {

ConnectionLimits::Admission ConnectionLimits::Admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (open_ >= total_) return Admission::kTooManyInAll;
  if (address != exempt_) {
    size_t& count = byKey_[AddressKey(address)];
    if (count >= perAddress_) return Admission::kTooManyFromAddress;
    ++count;
  }
  ++open_;
  return Admission::kAdmitted;
}

void ConnectionLimits::Release(const std::string& address) {
  std::lock_guard lock(mutex_);
  --open_;
  if (address == exempt_) return;
  const auto it = byKey_.find(AddressKey(address));
  if (it != byKey_.end() && --it->second == 0) byKey_.erase(it);
}

size_t ConnectionLimits::Open() {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace scores
