// Scene handlers for the shell's tests: each frame is recorded and a test
// can run its own code inside any handler.
#pragma once

#include <functional>
#include <vector>

#include "app/shell.h"

// The fake game's window and its three scenes.
constexpr const char* kFakeTitle = "テスト用の窓";
constexpr int32_t kFakeWidth = 300, kFakeHeight = 400;
constexpr SceneId kFakeTitleScene = 1, kFakePlayScene = 2, kFakeOverScene = 3;

struct FrameRecord {
  int scene;
  int sceneChanged;
  float frameSeconds;
  int closingState;
};

struct FakeGame {
  std::vector<FrameRecord> frames;
  std::function<void()> onInit;
  std::function<void(int frameIndex)> onFrame;  // after the frame is recorded
};

// The running test's fake game: its fixture owns it and makes it current for
// the test's length (null between tests; a handler called then aborts).
FakeGame& Game();
void SetCurrentGame(FakeGame* game);
// Registers the recording start-up and scene handlers with the shell.
void RegisterFakeGame();
