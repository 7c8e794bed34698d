#include "tests/app/fake_game.h"

#include "app/shell.h"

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

void Init() {
  Shell.CurrentScene = kTitleScene;
  Shell.PreviousScene = kNoScene;
  if (Game().onInit) Game().onInit();
}
void TitleFrame() { Record(kTitleScene); }
void PlayFrame() { Record(kPlayScene); }
void GameOverFrame() { Record(kGameOverScene); }
}  // namespace

void RegisterFakeGame() {
  ktSystem::Program program;
  program.Init = Init;
  program.Scenes[kTitleScene] = TitleFrame;
  program.Scenes[kPlayScene] = PlayFrame;
  program.Scenes[kGameOverScene] = GameOverFrame;
  ktSystem::SetProgram(program);
}
