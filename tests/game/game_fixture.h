// The fixtures of the game tests. GameRecordsTest: the library's fixture with
// the game's records reset on both ends, a headless host whose clock moves on
// every read (so the frame waits end), a fixed calendar time, and the module
// file and registry in the test's own directory; the sessions through WinMain
// use it as it is. GameTest: the same with the main window made and the game
// started with GameInit, as the scene tests need it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/random.h"
#include "app/shell.h"
#include "draw/display.h"
#include "draw/present.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "platform/diagnostics.h"
#include "platform/host/headless/headless_host.h"
#include "platform/registry/registry.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/library_fixture.h"
#include "tests/support/test_window.h"
#include "tests/support/writable_record.h"

namespace gametest {

constexpr int64_t kCalendarSeconds = 1234567890;

// Takes every waiting message, so scripted keys reach the thread's key state.
inline void TakeAllMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Lines of the call log that start with `prefix`.
inline int CountLogLines(const std::string& prefix) {
  int n = 0;
  for (const std::string& line : platform::CallLog())
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

// The log line prefix of a copy to (x, y) from the source rectangle (l, t, r, b).
inline std::string CopyLine(int x, int y, int l, int t, int r, int b) {
  return "IDirectDrawSurface::BltFast " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(l) + " " +
         std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b) + " ";
}

// Overwrites one DWORD of the stored high-score table, as a hand edit would.
inline void SetHighScoreDword(const char* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_TRUE(OpenHighScoreKey(key));
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

class GameRecordsTest : public testsupport::LibraryTest {
 protected:
  GameRecordsTest() {
    ResetGameRecords();
    host_.SetModuleFileName(testDir_ + "/quillon");
    host_.SetClockStepPerRead(1);
    platform::FixCalendarSeconds(kCalendarSeconds);
  }
  ~GameRecordsTest() override { ResetGameRecords(); }

  // Points XDG_CONFIG_HOME (and so the registry) at another fresh directory
  // in the test's own, for tests that need a second one; the fixture puts the
  // variable back at the end.
  std::string UseConfigDirectory(const std::string& name) const {
    const std::string dir = testDir_ + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return dir;
  }
};

class GameTest : public GameRecordsTest {
 protected:
  void SetUp() override {
    testsupport::Writable(Shell).MainWindow = testsupport::CreateTestWindow();
    testsupport::Writable(Shell).ClientOrigin = POINT{testsupport::kClientLeft, testsupport::kClientTop};
    GameInit();
    ASSERT_GE(Assets.down, 2);
    ASSERT_GE(Assets.me, 2);
  }

  // Enters `scene` as the shell would after its first frame: no transition
  // running and the scene no longer new.
  void Enter(SceneId scene) {
    testsupport::Writable(Shell).CurrentScene = testsupport::Writable(Shell).PreviousScene = scene;
    testsupport::Writable(Shell).SceneChanged = 0;
    ktDraw::CancelTransition();
  }

  // Holds exactly `keys` down from now on (all others up).
  void Hold(std::initializer_list<uint32_t> keys) {
    for (uint32_t k : {VK_SPACE, VK_RETURN, VK_LEFT, VK_RIGHT}) host_.PushKeyUp(k);
    for (uint32_t k : keys) host_.PushKeyDown(k);
    TakeAllMessages();
  }

  // One play frame from the given generator state.
  void PlayFrom(uint32_t randomState) {
    quillon::SetRandomState(randomState);
    PlayFrame();
  }

  // Empties the field: no object active.
  static void ClearField() {
    for (FallingObject& o : Game.objects) o.active = false;
    Game.activeCount = 0;
  }
  static FallingObject& Place(int slot, ObjectKind kind, int32_t x, int32_t y) {
    FallingObject& o = Game.objects[slot];
    o = FallingObject{kind, x, y, true};
    ++Game.activeCount;
    return o;
  }
};

}  // namespace gametest
