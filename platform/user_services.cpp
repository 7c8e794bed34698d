// Cursor, metrics, message boxes, the input method, the module and the clock.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/diagnostics.h"
#include "platform/dialogs/message_box.h"
#include "platform/host/host.h"
#include "platform/service_lifecycle.h"
#include "platform/text_encoding.h"
#include "platform/window_registry.h"

namespace platform {
namespace {
// The cursor's display count: shown while it is 0 or more.
struct CursorState {
  int count = 0;
};
ServiceRecord<CursorState> g_cursor;
}  // namespace
void StartCursor() { g_cursor.Make(); }
void StopCursor() { g_cursor.Free(); }
int CursorDisplayCount() { return g_cursor->count; }
}  // namespace platform

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return host::Current().ScreenWidth();
    case SM_CYSCREEN:
      return host::Current().ScreenHeight();
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CYCAPTION:
      return 19;
    default:
      return 0;
  }
}

int ShowCursor(BOOL show) {
  int& count = platform::g_cursor->count;
  count += show ? 1 : -1;
  host::Current().SetCursorVisible(count >= 0);
  return count;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  int32_t x = 0, y = 0;
  host::Current().CursorPosition(x, y);
  point->x = x;
  point->y = y;
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  if (platform::ShouldFail("ClipCursor")) return FALSE;
  if (rect) {
    host::Rect r{rect->left, rect->top, rect->right, rect->bottom};
    host::Current().ConfineCursor(&r);
  } else {
    host::Current().ConfineCursor(nullptr);
  }
  return TRUE;
}

BOOL WINNLSEnableIME(HWND, BOOL enable) {
  host::Current().SetTextInput(enable != 0);
  platform::LogCall(std::string("WINNLSEnableIME ") + (enable ? "1" : "0"));
  return TRUE;
}

namespace platform {
namespace {

// Every box also goes to stderr, so nothing is lost where no box can show.
void WriteBoxToStderr(const host::MessageBoxRequest& request) {
  std::string text = request.textUtf8;
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::string program = host::Current().ModuleFileName();
  program = program.substr(program.find_last_of('/') + 1);
  std::fprintf(stderr, "%s: [%s] %s\n", program.c_str(), request.captionUtf8.c_str(), text.c_str());
  std::fflush(stderr);
}

}  // namespace
}  // namespace platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  host::MessageBoxRequest request;
  request.textUtf8 = platform::Cp932ToUtf8(text ? text : "");
  request.captionUtf8 = platform::Cp932ToUtf8(caption ? caption : "");
  request.style = type;
  request.hasOwner = owner != nullptr;
  platform::WriteBoxToStderr(request);
  if (HWND main = platform::MainHostWindow())
    return platform::RunMessageBoxInWindow(main, text ? text : "", caption ? caption : "", type, request);
  // Before the window exists: the host's own box. Posted and sent messages
  // still reach their windows; input stays queued for the program.
  return host::Current().RunMessageBox(request, platform::HandleWaitingMessages);
}

BOOL MessageBeep(UINT type) {
  host::Current().Beep(type);
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size) {
  if (!fileName || size == 0) return 0;
  std::string path = host::Current().ModuleFileName();
  // A path that does not fit is refused, never cut: a cut path names
  // another folder.
  if (path.empty() || path.size() >= size) {
    fileName[0] = '\0';
    return 0;
  }
  std::memcpy(fileName, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  return moduleName ? nullptr : reinterpret_cast<HMODULE>(1);
}

DWORD timeGetTime() { return host::Current().Milliseconds(); }

void Sleep(DWORD milliseconds) { host::Current().Sleep(milliseconds); }
