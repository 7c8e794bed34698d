/*
 * Builds short texts in fixed 256-byte buffers and shows them in message boxes owned by the main
 * window. The display's BeforeMessageBox hook, if registered, runs before a box opens, and the
 * call returns once the user has answered.
 */
#include "app/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/layer_hooks.h"
#include "app/records.h"
#include "app/shell.h"
#include "platform/window.h"

int ReportError(const char* caption, const char* message, int32_t code) {
  (void)code;  // passed along by some callers; not shown
  char text[256];
  std::snprintf(text, sizeof text, "%s : %s", caption ? caption : "", message ? message : "");
  if (ktSystem::RegisteredDisplayHooks().BeforeMessageBox) ktSystem::RegisteredDisplayHooks().BeforeMessageBox();
  MessageBeep(0xFFFFFFFF);
  MessageBoxA(ShellRecord.MainWindow, text, "エラー発生", MB_SYSTEMMODAL | MB_ICONWARNING);
  return 0;
}

namespace {

// Formats into the 256-byte buffer and appends "\r\n", cutting the text
// where it would not fit.
int ShowFormatted(UINT style, const char* format, va_list args) {
  char text[256];
  // The limit of 254 leaves at most 253 characters and the terminator, so "\r\n" brings the total
  // to exactly 256 bytes.
  std::vsnprintf(text, sizeof text - 2, format, args);
  std::strcat(text, "\r\n");
  if (ktSystem::RegisteredDisplayHooks().BeforeMessageBox) ktSystem::RegisteredDisplayHooks().BeforeMessageBox();
  // The frame step may have hidden the cursor. ShowCursor keeps a count, so it is called only when
  // CursorShown is 0, and the flag is updated with it.
  if (ShellRecord.CursorShown == 0) {
    ShowCursor(TRUE);
    ShellRecord.CursorShown = 1;
  }
  return MessageBoxA(ShellRecord.MainWindow, text, "メッセージ", style);
}

}  // namespace

void ShowMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(MB_SYSTEMMODAL | MB_ICONWARNING, format, args);
  va_end(args);
}

int AskYesNo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int answer = ShowFormatted(MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNO, format, args);
  va_end(args);
  // Anything but Yes, a box that failed to open included, gives 0.
  return answer == IDYES ? 1 : 0;
}
