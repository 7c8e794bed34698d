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
#include "game/game.h"
#include "game/game_state.h"
#include "game/score_submission.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/session_script.h"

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

  using Step = testsupport::SessionStep;
  testsupport::SessionScript script(host, [] { Game.lives = 0; });
  bool typed = false, sent = false;
  host.PushActivate();
  host.SetPresentHook([&](uint64_t) { script.Frame(); });
  // While a dialog is open no frames run; the script acts when the loop waits.
  host.SetIdleHandler([&] {
    if (!Shell.DialogOpen || Shell.AppActive != 0 || host.PendingEvents() != 0) return;
    if (script.Step() == Step::NameDialog) {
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
    } else if (script.Step() == Step::Ranking) {
      host.PushKey(VK_TAB);    // to the send button
      host.PushKey(VK_SPACE);  // press it
      sent = true;
      script.Go(Step::Closing);
    } else if (script.Step() == Step::Closing) {
      host.PushKey(VK_TAB);  // back to OK, which closes the ranking
      host.PushKey(VK_RETURN);
      script.Go(Step::Done);
    }
  });

  RegisterGame();
  const int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1);
  for (const std::string& url : host.OpenedUrls()) std::printf("%s\n", url.c_str());
  if (script.TimedOut()) std::fprintf(stderr, "server_game_session: the session did not finish\n");
  if (result != 0 || script.Step() != Step::Done || !sent || host.OpenedUrls().size() != 1) {
    std::fprintf(stderr, "server_game_session: result %d, step %d, %zu URLs\n", result, static_cast<int>(script.Step()),
                 host.OpenedUrls().size());
    return 1;
  }
  return 0;
}
