// ShellExecuteA: web URLs reach the host's browser launcher, nothing else does.
#include <gtest/gtest.h>

#include "platform/shell/shell.h"
#include "tests/support/platform_fixture.h"

namespace {

using ShellExecute = testsupport::PlatformTest;

// A refused call must show in two ways, in the return value and in a list of opened URLs that did
// not grow.
TEST_F(ShellExecute, OpensOnlyWebUrls) {
  struct Case {
    const char* verb;
    const char* url;
    bool opened;
  };
  // A null verb counts as "open", while another verb is refused even with a good URL.
  const Case cases[] = {
      {"open", "https://example.org/a?b=1&c=%20", true},
      {"open", "http://example.org/", true},
      {nullptr, "http://example.org/default-verb", true},
      {"open", "file:///etc/passwd", false},
      {"open", "ftp://example.org/", false},
      {"open", "javascript:alert(1)", false},
      {"open", "", false},
      {"explore", "https://example.org/", false},
      {"open", nullptr, false},
  };
  size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url ? c.url : "(null)");
    const uintptr_t r = reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, c.verb, c.url, nullptr, nullptr, 1));
    // ShellExecute reports success as a value above 32; smaller values are error codes.
    EXPECT_EQ(r > 32, c.opened);
    if (c.opened) ++opened;
    // Compared after every row, so a refused URL that still reached the host fails at its own row.
    ASSERT_EQ(host_.OpenedUrls().size(), opened);
    if (c.opened) {
      EXPECT_EQ(host_.OpenedUrls().back(), c.url);
    }
  }
}

}  // namespace
