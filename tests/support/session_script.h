// The frames of one whole session through WinMain on the headless host: the
// title, a run that ends at once and qualifies, the name dialog, the game
// over, back on the title, the ranking dialog, the end. Each step waits for
// the scene or dialog that ends it and presses the keys that move on. While a
// dialog is open no frames run: what happens in the dialogs is the caller's
// idle handler, which moves the script on with Go.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "app/shell.h"
#include "game/game.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"

namespace testsupport {

enum class SessionStep { Title, Play, NameDialog, GameOver, BackOnTitle, Ranking, Closing, Done };

class SessionScript {
 public:
  // endRun makes the run end at the first hazard that reaches the figure.
  SessionScript(host::HeadlessHost& host, std::function<void()> endRun) : host_(host), endRun_(std::move(endRun)) {}

  SessionStep Step() const { return step_; }
  void Go(SessionStep step) {
    step_ = step;
    stepFrame_ = host_.FrameCount();
  }
  // The session ran 20000 frames without finishing and was told to quit.
  bool TimedOut() const { return timedOut_; }

  // The script's part of a presented frame: call it from the present hook.
  void Frame() {
    const uint64_t n = host_.FrameCount() - stepFrame_;
    if (host_.FrameCount() == 20000 && !quitting_) {
      timedOut_ = quitting_ = true;
      host_.PushKey(VK_ESCAPE);
    }
    switch (step_) {
      case SessionStep::Title:
        Tap(n, 5, VK_SPACE);
        if (Shell.CurrentScene == kPlayScene) Go(SessionStep::Play);
        break;
      case SessionStep::Play:
        if (n == 1) endRun_();
        if (Shell.DialogOpen) Go(SessionStep::NameDialog);
        break;
      case SessionStep::NameDialog:
        if (!Shell.DialogOpen && Shell.CurrentScene == kGameOverScene) Go(SessionStep::GameOver);
        break;
      case SessionStep::GameOver:
        Tap(n, 15, VK_SPACE);
        if (Shell.CurrentScene == kTitleScene) Go(SessionStep::BackOnTitle);
        break;
      case SessionStep::BackOnTitle:
        if (n == 25) host_.PushKeyDown(VK_RETURN);  // the title sees it down in its next frame
        if (Shell.DialogOpen) {
          host_.PushKeyUp(VK_RETURN);
          Go(SessionStep::Ranking);
        }
        break;
      case SessionStep::Ranking:
      case SessionStep::Closing:
        break;
      case SessionStep::Done:
        if (!Shell.DialogOpen && n > 0 && !quitting_) {
          quitting_ = true;
          host_.PushKey(VK_ESCAPE);
        }
        break;
    }
  }

 private:
  // The key goes down in frame `at` of the step and up in the next.
  void Tap(uint64_t n, uint64_t at, uint32_t key) {
    if (n == at) host_.PushKeyDown(key);
    if (n == at + 1) host_.PushKeyUp(key);
  }

  host::HeadlessHost& host_;
  std::function<void()> endRun_;
  SessionStep step_ = SessionStep::Title;
  uint64_t stepFrame_ = 0;  // the frame the step began
  bool quitting_ = false, timedOut_ = false;
};

}  // namespace testsupport
