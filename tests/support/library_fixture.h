// The base fixture of every test of the library layers: the platform fixture,
// and the library reset (ktDraw::ResetLibrary) once the platform has started and
// again before it stops, so each test begins with every record at its start
// value and leaves nothing held.
#pragma once

#include "draw/library.h"
#include "tests/support/platform_fixture.h"

namespace testsupport {

class LibraryTest : public PlatformTest {
 protected:
  LibraryTest() { ktDraw::ResetLibrary(); }
  ~LibraryTest() override { ktDraw::ResetLibrary(); }
};

}  // namespace testsupport
