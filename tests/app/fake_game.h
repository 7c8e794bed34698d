// Scene handlers for the shell's tests: each frame is recorded and a test
// can run its own code inside any handler.
#pragma once

#include <functional>
#include <vector>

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
