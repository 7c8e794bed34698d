/*
 * Stands in for a game by logging the shell's state at each scene call into the current FakeGame,
 * then running the test's callback.
 */
#include "tests/app/fake_game.h"

#include <cstdio>
#include <cstdlib>

#include "app/shell.h"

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
  // The record is pushed first, so the callback finds its own frame at the index it receives.
  if (g.onFrame) g.onFrame(static_cast<int>(g.frames.size()) - 1);
}

void Init() {
  ktSystem::SetScene(kFakeTitleScene);
  if (Game().onInit) Game().onInit();
}
void TitleFrame() { Record(kFakeTitleScene); }
void PlayFrame() { Record(kFakePlayScene); }
void GameOverFrame() { Record(kFakeOverScene); }
// Indexed by scene id; slot 0 has no handler.
constexpr SceneHandler kScenes[] = {nullptr, TitleFrame, PlayFrame, GameOverFrame};
}  // namespace

void RegisterFakeGame() {
  ktSystem::SetProgram(ktSystem::Program{kFakeTitle, kFakeWidth, kFakeHeight, Init, kScenes, 4});
}
