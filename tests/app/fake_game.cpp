#include "tests/app/fake_game.h"

#include "app/shell.h"
#include "game/game.h"

FakeGame& Game() {
  static FakeGame game;
  return game;
}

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
