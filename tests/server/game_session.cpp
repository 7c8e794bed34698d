// The game's side of the end-to-end test: one whole session through WinMain
// on the headless host, from the title through a run that qualifies, the
// name dialog, back to the title, the ranking dialog and its send button.
// It prints every URL the game handed to the shell, one a line.
//
//   server_game_session BASE NAME DIRECTORY
// BASE is the score server's address (the game's ScoreServerBase), NAME the
// name typed into the dialog (UTF-8), DIRECTORY where the session keeps its
// registry. Exits 0 when the session ran its course and sent one URL.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "game/dialogs.h"
#include "game/game_state.h"
#include "game/score_submission.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"
#include "tests/support/scoped_platform.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: server_game_session BASE NAME DIRECTORY\n");
    return 2;
  }
  Submission.ScoreServerBase = argv[1];
  const std::string name = argv[2], dir = argv[3];
  std::filesystem::create_directories(dir);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

  host::HeadlessHost host;
  testsupport::ScopedPlatform started(host);
  host.SetModuleFileName(dir + "/quillon");
  host.SetClockStepPerRead(1);
  host.SetFrameLimit(2);

  enum class Step { Title, Play, NameDialog, GameOver, BackOnTitle, Ranking, Closing, Done };
  Step step = Step::Title;
  uint64_t stepFrame = 0;
  auto go = [&](Step s) {
    step = s;
    stepFrame = host.FrameCount();
  };
  bool typed = false, sent = false, quitting = false;
  host.PushActivate();
  host.SetPresentHook([&](uint64_t) {
    const uint64_t n = host.FrameCount() - stepFrame;
    if (host.FrameCount() == 20000 && !quitting) {
      std::fprintf(stderr, "server_game_session: the session did not finish\n");
      quitting = true;
      host.PushKey(VK_ESCAPE);
    }
    switch (step) {
      case Step::Title:
        if (n == 5) host.PushKeyDown(VK_SPACE);
        if (n == 6) host.PushKeyUp(VK_SPACE);
        if (Shell.CurrentScene == kPlayScene) go(Step::Play);
        break;
      case Step::Play:
        if (n == 1) Game.lives = 0;  // the first hazard that reaches the figure ends the run
        if (Shell.DialogOpen) go(Step::NameDialog);
        break;
      case Step::NameDialog:
        if (!Shell.DialogOpen && Shell.CurrentScene == kGameOverScene) go(Step::GameOver);
        break;
      case Step::GameOver:
        if (n == 15) host.PushKeyDown(VK_SPACE);
        if (n == 16) host.PushKeyUp(VK_SPACE);
        if (Shell.CurrentScene == kTitleScene) go(Step::BackOnTitle);
        break;
      case Step::BackOnTitle:
        if (n == 25) host.PushKeyDown(VK_RETURN);
        if (Shell.DialogOpen) {
          host.PushKeyUp(VK_RETURN);
          go(Step::Ranking);
        }
        break;
      case Step::Ranking:
      case Step::Closing:
        break;
      case Step::Done:
        if (!Shell.DialogOpen && n > 0 && !quitting) {
          quitting = true;
          host.PushKey(VK_ESCAPE);
        }
        break;
    }
  });
  // While a dialog is open no frames run; the script acts when the loop waits.
  host.SetIdleHandler([&] {
    if (!Shell.DialogOpen || Shell.AppActive != 0 || host.PendingEvents() != 0) return;
    if (step == Step::NameDialog) {
      if (!typed && platform::DialogFocusId(Shell.DialogWindow) == kOkButton) {
        host.PushKey(VK_TAB);  // from OK to the name field
        host::Event text;
        text.type = host::EventType::TextInput;
        text.text = name;
        host.PushEvent(text);
        typed = true;
      } else {
        host.PushKey(VK_RETURN);
      }
    } else if (step == Step::Ranking) {
      host.PushKey(VK_TAB);    // to the send button
      host.PushKey(VK_SPACE);  // press it
      sent = true;
      go(Step::Closing);
    } else if (step == Step::Closing) {
      host.PushKey(VK_TAB);  // back to OK, which closes the ranking
      host.PushKey(VK_RETURN);
      go(Step::Done);
    }
  });

  const int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1);
  for (const std::string& url : host.OpenedUrls()) std::printf("%s\n", url.c_str());
  if (result != 0 || step != Step::Done || !sent || host.OpenedUrls().size() != 1) {
    std::fprintf(stderr, "server_game_session: result %d, step %d, %zu URLs\n", result, static_cast<int>(step),
                 host.OpenedUrls().size());
    return 1;
  }
  return 0;
}
