#include "tests/app/fake_game.h"

#include <cstdio>
#include <cstdlib>

#include "app/shell.h"
#include "game/game.h"

namespace {
FakeGame* g_current = nullptr;
}

FakeGame& Game() {
  if (!g_current) {
    std::fputs("the fake game's handlers ran outside a test that owns one\n", stderr);
    std::abort();
  }
  return *g_current;
}

void SetCurrentGame(FakeGame* game) { g_current = game; }

namespace {
void Record(int scene) {
  FakeGame& g = Game();
  g.frames.push_back(FrameRecord{scene, Shell.SceneChanged, Shell.FrameSeconds, Shell.ClosingState});
  if (g.onFrame) g.onFrame(static_cast<int>(g.frames.size()) - 1);
}
}  // namespace

void GameInit() {
  Shell.CurrentScene = kTitleScene;
  Shell.PreviousScene = kNoScene;
  if (Game().onInit) Game().onInit();
}
void TitleFrame() { Record(1); }
void PlayFrame() { Record(2); }
void GameOverFrame() { Record(3); }
