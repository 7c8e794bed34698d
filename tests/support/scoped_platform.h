// The platform's services on a host for one scope: for a test or a test
// program that runs several hosts in turn, or a host of its own kind.
#pragma once

#include "platform/services.h"

namespace testsupport {

class ScopedPlatform {
 public:
  explicit ScopedPlatform(host::Host& host) { platform::Start(host); }
  ~ScopedPlatform() { platform::Stop(); }
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;
};

}  // namespace testsupport
