// The shell on the headless host: start-up, activation, the frame step's
// bookkeeping, the two ways of closing and the cursor.
#include <gtest/gtest.h>

#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/present.h"
#include "platform/ddraw/ddraw.h"
#include "platform/diagnostics.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"
#include "tests/app/fake_game.h"
#include "tests/support/library_fixture.h"
#include "tests/support/scoped_library.h"

namespace {

// The fake game's frames and hooks belong to the test: a fresh one each time.
class MainLoopTest : public testsupport::LibraryTest {
 protected:
  MainLoopTest() { SetCurrentGame(&game_); }
  ~MainLoopTest() override { SetCurrentGame(nullptr); }
  FakeGame game_;
  int Run() {
    RegisterFakeGame();
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
  }
  // Each frame takes `ms` of virtual time; after `frames` frames Esc is pressed.
  void PaceAndQuitAfter(int frames, uint32_t ms = 30) {
    Game().onFrame = [this, frames, ms](int i) {
      host_.Advance(ms);
      if (i + 1 == frames) host_.PushKey(VK_ESCAPE);
    };
  }
};

TEST_F(MainLoopTest, WindowIsCentredTopmostAndTitled) {
  host_.SetScreenSize(1024, 768);
  host_.PushActivate();
  PaceAndQuitAfter(1);
  EXPECT_EQ(Run(), 0);
  const host::WindowSpec& w = host_.Window();
  EXPECT_EQ(w.outerWidth, 306);
  EXPECT_EQ(w.outerHeight, 425);
  EXPECT_EQ(w.x, 359);
  EXPECT_EQ(w.y, 171);
  EXPECT_EQ(w.clientWidth, 300);
  EXPECT_EQ(w.clientHeight, 400);
  EXPECT_TRUE(w.minimizeBox);
  EXPECT_FALSE(w.resizable);
  EXPECT_EQ(w.titleUtf8, std::string(reinterpret_cast<const char*>(u8"テスト用の窓")));
  EXPECT_TRUE(host_.WindowTopmost());
  EXPECT_FALSE(host_.WindowOpen());
  // The client area's origin reached the shell through WM_MOVE.
  EXPECT_EQ(Shell.ClientOrigin.x, 362);
  EXPECT_EQ(Shell.ClientOrigin.y, 193);
}

TEST_F(MainLoopTest, NoFrameRunsBeforeActivation) {
  int waitsBeforeActivation = 0;
  host_.SetIdleHandler([&] {
    if (++waitsBeforeActivation == 3) {
      EXPECT_TRUE(Game().frames.empty());
      host_.PushActivate();
    }
  });
  PaceAndQuitAfter(2);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(waitsBeforeActivation, 3);
  EXPECT_EQ(Game().frames.size(), 2u);
}

TEST_F(MainLoopTest, PauseCountsFrameTimeOnlyFromReactivation) {
  host_.PushActivate();
  bool paused = false;
  Game().onFrame = [&](int i) {
    host_.Advance(30);
    if (i == 2) {
      host_.PushDeactivate();
      paused = true;
    }
    if (i == 5) host_.PushKey(VK_ESCAPE);
  };
  host_.SetIdleHandler([&] {
    if (paused) {
      paused = false;
      host_.Advance(5000);
      host_.PushActivate();
    }
  });
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(Game().frames.size(), 6u);
  EXPECT_FLOAT_EQ(Game().frames[1].frameSeconds, 0.03f);
  // The activation restarted the frame clock; the pause does not count.
  EXPECT_LT(Game().frames[3].frameSeconds, 0.01f);
  EXPECT_FLOAT_EQ(Game().frames[4].frameSeconds, 0.03f);
}

TEST_F(MainLoopTest, SceneChangedOnlyOnTheFirstFrameOfEachScene) {
  host_.PushActivate();
  Game().onFrame = [&](int i) {
    host_.Advance(30);
    if (i == 2) {
      ktSystem::SetScene(kFakePlayScene);
    }
    if (i == 5) {
      ktSystem::SetScene(kFakeOverScene);
    }
    if (i == 7) host_.PushKey(VK_ESCAPE);
  };
  EXPECT_EQ(Run(), 0);
  std::vector<std::pair<int, int>> seen;
  for (const FrameRecord& f : Game().frames) seen.push_back({f.scene, f.sceneChanged});
  std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 0}, {1, 0}, {2, 1}, {2, 0}, {2, 0}, {3, 1}, {3, 0}};
  EXPECT_EQ(seen, expected);
}

// What the frame step and the window procedure hand the registered display
// hooks: the key messages, in order, before the shell's own handling; a poll
// that reads up while the scroll view or a transition is on; one scene-change
// call per change; and a cover that runs Present instead of the scene and
// then moves to the pending scene.
struct HookCalls {
  host::HeadlessHost* host = nullptr;
  std::vector<std::string> calls;
  int scrollView = 0, transition = 0, coverSteps = 0;
};
HookCalls hookCalls;

TEST_F(MainLoopTest, FrameAndWindowProcedureCallTheRegisteredHooks) {
  hookCalls = HookCalls{};
  hookCalls.host = &host_;
  ktSystem::DisplayHooks hooks;
  hooks.ScrollViewOn = [] { return hookCalls.scrollView; };
  hooks.TransitionRunning = [] { return hookCalls.transition; };
  hooks.KeyDown = [](uint32_t key) { hookCalls.calls.push_back("down " + std::to_string(key)); };
  hooks.KeyUp = [](uint32_t key) { hookCalls.calls.push_back("up " + std::to_string(key)); };
  hooks.SceneChanged = [] { hookCalls.calls.push_back("scene change"); };
  hooks.CoverRunning = [] { return hookCalls.coverSteps > 0 ? 1 : 0; };
  hooks.Present = [] {
    hookCalls.calls.push_back("cover step");
    if (--hookCalls.coverSteps == 0) hookCalls.host->PushKey(VK_ESCAPE);
  };
  host_.PushActivate();
  KeyPhase phase = 0;
  Game().onInit = [&] { ktSystem::SetDisplayHooks(hooks); };
  Game().onFrame = [&](int i) {
    host_.Advance(30);
    switch (i) {
      case 0:
        hookCalls.scrollView = 1;
        host_.PushKeyDown(VK_DOWN);
        break;
      case 1:  // polls answer 0 while the scroll view is on, and while a transition runs
        phase = 0;
        ktSystem::KeyState(VK_DOWN, phase);
        EXPECT_EQ(phase, 0);
        hookCalls.scrollView = 0;
        hookCalls.transition = 1;
        ktSystem::KeyState(VK_DOWN, phase);
        EXPECT_EQ(phase, 0);
        hookCalls.transition = 0;
        ktSystem::KeyState(VK_DOWN, phase);
        EXPECT_EQ(phase, 1);
        host_.PushKeyUp(VK_DOWN);
        hookCalls.calls.push_back("frame 1");
        break;
      case 2:
        ktSystem::SetScene(kFakePlayScene);
        hookCalls.calls.push_back("frame 2");
        break;
      case 3:  // two cover steps instead of the scene, then the pending scene
        hookCalls.coverSteps = 2;
        hookCalls.calls.push_back("frame 3");
        break;
    }
  };
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> expected = {"down 40", "frame 1", "up 40",      "frame 2",      "scene change",
                                             "frame 3", "cover step", "cover step", "scene change", "down 27"};
  EXPECT_EQ(hookCalls.calls, expected);
  EXPECT_EQ(Game().frames.size(), 4u);
  EXPECT_EQ(Shell.CurrentScene, kNoScene);  // the cover led to PendingScene, none here
}

class FrameCountingHost : public host::HeadlessHost {
 public:
  int frames = 0;
  void CursorPosition(int32_t& x, int32_t& y) override {
    if (++frames == 5) PushKey(VK_ESCAPE);
    HeadlessHost::CursorPosition(x, y);
  }
};

// A program of its own: the title handler counts its frames and moves to the
// scene under test; the play scene has no handler, and the handlers in the
// slot of no scene and of the game-over scene must not run for the others.
struct SceneProgram {
  SceneId next = kNoScene;
  int titleFrames = 0;
};
SceneProgram sceneProgram;

class UnregisteredSceneTest : public ::testing::TestWithParam<SceneId> {};

// Scenes without a registered handler, in and out of the table's range: the
// frames go on and run nothing.
TEST_P(UnregisteredSceneTest, RunsNoHandler) {
  FrameCountingHost host;
  host.SetModuleFileName(testsupport::FreshTestDirectory() + "/prog");
  testsupport::ScopedLibrary library(host);  // each case is a whole session of its own
  sceneProgram = SceneProgram{GetParam()};
  static const SceneHandler scenes[] = {
      [] { ADD_FAILURE() << "the slot of no scene ran"; },
      [] {
        ++sceneProgram.titleFrames;
        ktSystem::SetScene(sceneProgram.next);
      },
      nullptr,
      [] { ADD_FAILURE() << "the game-over handler ran"; },
  };
  ktSystem::Program program{"", 300, 400, nullptr, scenes, 4};
  program.Init = [] {
    ktSystem::SetScene(kFakeTitleScene);
  };
  ktSystem::SetProgram(program);
  host.PushActivate();
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL), 0);
  EXPECT_EQ(host.frames, 5);
  EXPECT_EQ(sceneProgram.titleFrames, 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, UnregisteredSceneTest,
                         ::testing::Values(SceneId{-1}, kNoScene, kFakePlayScene, SceneId{kFakeOverScene + 1}));

// A program's own description: its title and client size make the window,
// and each of its four scenes runs its own handler, the last one too. The
// cursor is hidden over its 640 x 120 client area, not over a fixed one.
struct FourScenes {
  host::HeadlessHost* host = nullptr;
  std::vector<int> ran, cursorShown;
};
FourScenes fourScenes;

void RunScene(int scene) {
  fourScenes.ran.push_back(scene);
  fourScenes.cursorShown.push_back(Shell.CursorShown);
  // Inside 640 x 120 but right of 300; then inside 300 x 400 but below 120.
  if (scene == 1) fourScenes.host->SetCursorPosition(Shell.ClientOrigin.x + 600, Shell.ClientOrigin.y + 100);
  if (scene == 2) fourScenes.host->SetCursorPosition(Shell.ClientOrigin.x + 10, Shell.ClientOrigin.y + 200);
  if (scene < 4) {
    ktSystem::SetScene(scene + 1);
  } else {
    ktSystem::Shutdown();
  }
}

TEST(ProgramTest, OwnTitleSizeAndFourScenesAreHonoured) {
  FrameCountingHost host;
  host.SetModuleFileName(testsupport::FreshTestDirectory() + "/prog");
  testsupport::ScopedLibrary library(host);
  fourScenes = FourScenes{};
  fourScenes.host = &host;
  static const SceneHandler scenes[] = {nullptr, [] { RunScene(1); }, [] { RunScene(2); }, [] { RunScene(3); },
                                        [] { RunScene(4); }};
  ktSystem::Program program{"四つの場面", 640, 120, nullptr, scenes, 5};
  program.Init = [] {
    ktSystem::SetScene(1);
  };
  host.SetScreenSize(1280, 1024);
  host.PushActivate();
  EXPECT_EQ(ktSystem::Run(program), 0);
  const host::WindowSpec& w = host.Window();
  EXPECT_EQ(w.titleUtf8, std::string(reinterpret_cast<const char*>(u8"四つの場面")));
  EXPECT_EQ(w.clientWidth, 640);
  EXPECT_EQ(w.clientHeight, 120);
  EXPECT_EQ(Shell.DefaultDisplaySize.cx, 640);
  EXPECT_EQ(Shell.DefaultDisplaySize.cy, 120);
  EXPECT_EQ(fourScenes.ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(fourScenes.cursorShown, (std::vector<int>{1, 0, 1, 1}));
}

// Esc, the close box and the system's request to end (a termination signal)
// all release the layers once and end with 0, and no frame runs after the
// release.
struct CloseCase {
  const char* name;
  void (*push)(host::HeadlessHost&);
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
class CloseTest : public MainLoopTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ReleasesOnceAndExitsWithZero) {
  host_.PushActivate();
  Game().onFrame = [&](int i) {
    host_.Advance(30);
    if (i == 1) GetParam().push(host_);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Game().frames.size(), 2u);
  for (const FrameRecord& f : Game().frames) EXPECT_EQ(f.closingState, 0);
  EXPECT_EQ(Shell.ClosingState, 2);
  EXPECT_EQ(host_.ConfineCalls(), 1);  // the cursor release of the shutdown, once
  EXPECT_FALSE(host_.CursorConfinement().has_value());
  EXPECT_FALSE(host_.WindowOpen());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(CloseCase{"Escape", [](host::HeadlessHost& h) { h.PushKey(VK_ESCAPE); }},
                                           CloseCase{"CloseBox", [](host::HeadlessHost& h) { h.PushClose(); }},
                                           CloseCase{"QuitRequest", [](host::HeadlessHost& h) { h.PushQuitRequest(); }}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MainLoopTest, AltF4ClosesNothing) {
  host_.PushActivate();
  Game().onFrame = [&](int i) {
    host_.Advance(30);
    if (i == 0) {
      host_.PushKeyDown(VK_F4, true);
      host_.PushKeyUp(VK_F4);
    }
    if (i == 3) host_.PushKey(VK_ESCAPE);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Game().frames.size(), 4u);
}

TEST_F(MainLoopTest, CursorHiddenOverThePlayfieldOnly) {
  host_.SetScreenSize(1024, 768);
  host_.PushActivate();
  std::vector<bool> visible;
  std::vector<int> counts;
  Game().onFrame = [&](int i) {
    host_.Advance(30);
    visible.push_back(host_.CursorVisible());
    counts.push_back(platform::CursorDisplayCount());
    switch (i) {
      case 0: host_.PushMouseMove(400, 300); break;   // inside the client area
      case 1: host_.PushMouseMove(400, 301); break;   // still inside
      case 2: host_.PushMouseMove(10, 10); break;     // outside
      case 3: host_.PushMouseMove(362, 193); break;   // the top-left pixel is inside
      case 4: host_.PushDeactivate(); break;
      case 5: host_.PushKey(VK_ESCAPE); break;
    }
  };
  host_.SetIdleHandler([&] { host_.PushActivate(); });
  EXPECT_EQ(Run(), 0);
  // Each entry is the state seen by the frame, before that frame's own hiding step.
  std::vector<bool> expected = {true, false, false, true, false, true};
  EXPECT_EQ(visible, expected);
  for (int c : counts) EXPECT_GE(c, -1);
}

// A frame's picture: every pixel tells its place and the frame it belongs to.
uint16_t Pattern(int x, int y, int frame) { return static_cast<uint16_t>(x * 3 + y * 977 + frame * 31) | 1u; }

// Draws Pattern(frame) into the back buffer and presents it.
void PresentPattern(int frame) {
  IDirectDrawSurface* back = ktDraw::BackBuffer();
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 400; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    for (int x = 0; x < 300; ++x) row[x] = Pattern(x, y, frame);
  }
  back->Unlock(nullptr);
  ktDraw::Present();
}

// Moving the window past the screen's top-left corner: the next frame shows
// its whole picture in the moved client area, at the client's origin.
TEST_F(MainLoopTest, TheNextFrameLandsInTheMovedClientArea) {
  host_.PushActivate();
  Game().onInit = [] { ktDraw::Screen(kFakeWidth, kFakeHeight, 1); };
  Game().onFrame = [&](int i) {
    PresentPattern(i);
    if (i == 0) host_.MoveWindow(-40, -12);
    if (i == 1) host_.PushKey(VK_ESCAPE);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Shell.ClientScreenRect.left, -40);
  EXPECT_EQ(Shell.ClientScreenRect.top, -12);
  ASSERT_FALSE(host_.Frames().empty());
  const host::HeadlessHost::Frame& shown = host_.Frames().back();
  ASSERT_EQ(shown.width, 300);
  ASSERT_EQ(shown.height, 400);
  int wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) wrong += shown.Pixel(x, y) != Pattern(x, y, 1);
  EXPECT_EQ(wrong, 0);
}

TEST_F(MainLoopTest, FailingWindowCreationFailsWithoutStartingTheGame) {
  platform::InjectFailure("CreateWindowExA");
  bool started = false;
  Game().onInit = [&] { started = true; };
  EXPECT_NE(Run(), 0);
  EXPECT_FALSE(started);
  EXPECT_FALSE(host_.WindowOpen());
}

TEST_F(MainLoopTest, InputMethodIsOffAfterStartUp) {
  host_.PushActivate();
  PaceAndQuitAfter(1);
  EXPECT_TRUE(host_.TextInputEnabled());
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(host_.TextInputEnabled());
  EXPECT_EQ(ktSystem::Keyboard.ImeEnabled, 0);
}

}  // namespace
