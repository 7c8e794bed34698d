// What LibraryTest gives a test, for one scope: the platform's services on a
// host, and the library reset once they have started and again before they
// stop. For benchmarks, tools and tests that run a host of their own kind.
#pragma once

#include "draw/library.h"
#include "tests/support/scoped_platform.h"

namespace testsupport {

class ScopedLibrary {
 public:
  explicit ScopedLibrary(host::Host& host) : platform_(host) { ktDraw::ResetLibrary(); }
  ~ScopedLibrary() { ktDraw::ResetLibrary(); }
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;

 private:
  ScopedPlatform platform_;
};

}  // namespace testsupport
