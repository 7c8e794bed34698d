// Test stand-ins for the shell's state and services that the display layer
// uses, until the shell lands on main (delete this file at that merge).
#include <cstring>
#include <string>

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/report.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "draw/display.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/host.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

HWND MainWindow = nullptr;
POINT ClientOrigin{0, 0};
RECT ClientScreenRect{0, 0, 0, 0};
SIZE DefaultDisplaySize{300, 400};
int32_t FullScreen = 0;
int32_t MinimiseOnClose = 0;
int32_t CursorConfinement = 0;

namespace ktSystem {
int32_t FullScreenDepth = 16;
int Reset() { return 1; }
int ConfineCursorToWindow() { return 1; }
// The result keeps its trailing slash, so "/a/b/prog" gives "/a/b/" and a bare name gives "./". It
// points into a static string, so the next call overwrites it.
const char* ModuleDirectory(int32_t) {
  static std::string directory;
  directory = host::Current().ModuleFileName();
  size_t slash = directory.rfind('/');
  directory = slash == std::string::npos ? std::string("./") : directory.substr(0, slash + 1);
  return directory.c_str();
}
}  // namespace ktSystem

// Joins caption and message as "caption : message", converts the text from code page 932 to UTF-8
// and shows it. The result is 0, the same value Screen returns on failure.
int ReportError(const char* caption, const char* message, int32_t) {
  std::string text = std::string(caption) + " : " + message;
  // Has to come before the box: in full screen, GDI output such as a message box shows on the GDI
  // surface, which may not be the one in front.
  ktDraw::FlipToGDISurface();
  host::Current().Beep(0xFFFFFFFF);
  host::MessageBoxRequest request;
  request.textUtf8 = platform::Cp932ToUtf8(text);
  request.captionUtf8 = platform::Cp932ToUtf8("エラー発生");
  request.style = 0x1030;
  request.hasOwner = MainWindow != nullptr;
  host::Current().RunMessageBox(request, [] {});
  return 0;
}

namespace {
// Its address serves as both the window and the module handle; the value is not used.
int g_window = 0;
}

WORD RegisterClassA(const WNDCLASSA*) { return 1; }
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }
HWND CreateWindowExA(DWORD, LPCSTR, LPCSTR, DWORD, int x, int y, int width, int height, HWND, HMENU, HINSTANCE,
                     LPVOID) {
  host::WindowSpec spec;
  spec.x = x;
  spec.y = y;
  // The window has no frame here, so the requested size is also the client size.
  spec.outerWidth = spec.clientWidth = width;
  spec.outerHeight = spec.clientHeight = height;
  host::Current().OpenWindow(spec);
  return reinterpret_cast<HWND>(&g_window);
}
BOOL CloseWindow(HWND) {
  host::Current().MinimizeWindow();
  return TRUE;
}
HMODULE GetModuleHandleA(LPCSTR) { return reinterpret_cast<HMODULE>(&g_window); }

namespace platform {
// Gives the client area in screen coordinates: an origin of (100, 50) with a 300 x 400 client
// yields right 400 and bottom 450. Without a headless host the size falls back to 300 x 400.
bool ClientAreaOnScreen(HWND hwnd, RECT* rect) {
  if (hwnd != reinterpret_cast<HWND>(&g_window) || !rect) return false;
  auto* headless = dynamic_cast<host::HeadlessHost*>(&host::Current());
  int32_t x = 0, y = 0;
  host::Current().ClientOrigin(x, y);
  int32_t w = headless ? headless->Window().clientWidth : 300;
  int32_t h = headless ? headless->Window().clientHeight : 400;
  *rect = RECT{x, y, x + w, y + h};
  return true;
}
}  // namespace platform
