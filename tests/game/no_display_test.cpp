// The game's start where no display can be opened: the SDL host on the X11
// and Wayland drivers, each pointed at a display that is not there, and on
// the drivers it picks itself where no Wayland display is announced.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "platform/host/sdl/sdl_host.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_platform.h"

namespace {

using testsupport::ScopedEnv;

TEST(NoDisplay, TheProgramSaysSoOnOneLineAndFails) {
  char runtime[] = "/tmp/quillon-no-display-XXXXXX";
  ASSERT_NE(mkdtemp(runtime), nullptr);
  ScopedEnv x11("DISPLAY", ":65001");
  ScopedEnv wayland("WAYLAND_DISPLAY", "no-such-wayland-display");
  ScopedEnv sessionDir("XDG_RUNTIME_DIR", runtime);  // a place with no compositor's socket

  ::testing::internal::CaptureStderr();
  bool hasDisplay = true;
  int code = 0;
  {
    host::SdlHost sdl({"x11", "wayland"});
    hasDisplay = sdl.HasDisplay();
    testsupport::ScopedPlatform started(sdl);
    RegisterGame();
    code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  rmdir(runtime);

  EXPECT_FALSE(hasDisplay);
  EXPECT_NE(code, 0);
  EXPECT_EQ(said, "quillon: no display: no window can be opened (video drivers tried: x11, wayland)\n");
}

TEST(NoDisplay, WithoutWaylandDisplayOnlyX11IsTriedAndTheLineSaysWhy) {
  ScopedEnv x11("DISPLAY", ":65001");
  ScopedEnv noWayland("WAYLAND_DISPLAY", "");  // empty counts as unset
  ScopedEnv noDriver("SDL_VIDEODRIVER", "");

  ::testing::internal::CaptureStderr();
  bool hasDisplay = true;
  {
    host::SdlHost sdl;
    hasDisplay = sdl.HasDisplay();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(hasDisplay);
  EXPECT_EQ(said, "quillon: no display: no window can be opened (video drivers tried: x11; WAYLAND_DISPLAY is not set)\n");
}

}  // namespace
