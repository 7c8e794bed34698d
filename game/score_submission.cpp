// The send button: the top entry of the table, encoded into the score
// server's query and handed to the shell.
#include "game/score_submission.h"

#include <cstdio>

#include "app/shell.h"
#include "game/high_scores.h"
#include "platform/shell/shell.h"
#include "platform/window.h"
#include "score_server_base.h"

SubmissionSettings Submission{kScoreServerBaseSetting};

std::string EncodeName(const char* name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    const unsigned char c = *p;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

void SubmitScore() {
  // The top entry, whoever made it, if its check value belongs to it.
  HighScoreEntry top;
  bool readable = false;
  if (!ReadHighScores(&top, &readable, 1, kStoredNameSize - 1)) return;
  if (!PassesCheck(top.name, top.score, top.check) || !readable) return;
  // Without a server address there is nowhere to send it.
  if (Submission.ScoreServerBase[0] == '\0') return;

  // The URL, only if it fits, handed to the shell.
  char url[kMaxSubmissionUrl];
  const int n = std::snprintf(
      url, sizeof url, "%s/~orwin/cgi-bin/hiscore/hiscore.cgi?name=%s&score=%d&check=%d&data=0&type=c",
      Submission.ScoreServerBase, EncodeName(top.name).c_str(), static_cast<int32_t>(top.score), top.check);
  if (n < 0 || static_cast<size_t>(n) >= sizeof url) return;
  ShellExecuteA(Shell.MainWindow, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}
