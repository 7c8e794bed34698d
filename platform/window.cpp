// Window classes, windows and their default behaviour.
#include <map>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/host/host.h"
#include "platform/service_lifecycle.h"
#include "platform/text_encoding.h"
#include "platform/window_registry.h"

namespace platform {
namespace {

struct ClassRecord {
  WNDCLASSA wc{};
};

// Destroyed windows keep their entry with alive cleared, and nothing is erased before StopWindows.
// So a stale handle is never given to a new window, and record pointers stay valid while others
// are added.
struct WindowTable {
  std::map<std::string, ClassRecord> classes;
  std::map<HWND, WindowRecord> windows;
  // Starts above zero so that no window gets a null handle; the first two are 0x1000 and 0x1010.
  uintptr_t nextHandle = 0x1000;
  HWND hostWindow = nullptr;  // the one top-level window the host shows
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
};
ServiceRecord<WindowTable> g_table;

std::map<std::string, ClassRecord>& Classes() { return g_table->classes; }
std::map<HWND, WindowRecord>& Windows() { return g_table->windows; }

// Builds the lookup key that registration and creation share. "MainWnd" becomes "MAINWND" and the
// number 5 becomes "#5", so the string "#5" names the same class as the number. The number test
// must come before the pointer is read as text.
std::string ClassKey(LPCSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) {
    std::string key(1, '#');
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
    return key;
  }
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

// A destroyed window counts as unknown here, which is how the other calls come to refuse its
// handle.
WindowRecord* FindWindowRecord(HWND hwnd) {
  auto it = Windows().find(hwnd);
  if (it == Windows().end() || !it->second.alive) return nullptr;
  return &it->second;
}

HWND AddWindowRecord(const WindowRecord& record) {
  HWND hwnd = reinterpret_cast<HWND>(g_table->nextHandle);
  g_table->nextHandle += 0x10;
  Windows()[hwnd] = record;
  return hwnd;
}

HWND MainHostWindow() { return g_table->hostWindow; }

void StartWindows() { g_table.Make(); }

// The host window is closed before the table goes, since the table holds the handle that tells
// whether one is open. The host must still be current at this point.
void StopWindows() {
  if (g_table->hostWindow) host::Current().CloseWindow();
  g_table.Free();
}

// Nothing is shown and no message is sent. The owner stored here is what makes DestroyWindow take
// this window down with its owner.
HWND CreateChildWindow(HWND owner, WNDPROC proc) {
  WindowRecord r;
  r.proc = proc;
  r.owner = owner;
  return AddWindowRecord(r);
}

// Combines the host's current origin with the client size stored at creation: origin 100,50 and
// size 640x480 give 100,50,740,530. It fails for windows the host does not show, leaving
// screenRect untouched.
bool ClientAreaOnScreen(HWND hwnd, RECT* screenRect) {
  WindowRecord* r = FindWindowRecord(hwnd);
  if (!r || !r->isHostWindow || !screenRect) return false;
  int32_t x = 0, y = 0;
  host::Current().ClientOrigin(x, y);
  *screenRect = RECT{x, y, x + g_table->clientWidth, y + g_table->clientHeight};
  return true;
}

}  // namespace platform

using platform::FindWindowRecord;

WORD RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  platform::LogCall("RegisterClassA " + platform::ClassKey(wc->lpszClassName));
  platform::Classes()[platform::ClassKey(wc->lpszClassName)] = platform::ClassRecord{*wc};
  // The table's size after the insert, so success is non-zero. Registering a name again replaces
  // its record and returns the unchanged count.
  return static_cast<WORD>(platform::Classes().size());
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (platform::ShouldFail("CreateWindowExA")) return nullptr;
  auto it = platform::Classes().find(platform::ClassKey(className));
  if (it == platform::Classes().end()) return nullptr;
  if (platform::g_table->hostWindow) return nullptr;  // the host shows one top-level window

  // The frame around the client area: a caption and a fixed dialog frame.
  int frameW = GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
  // With the metrics used here each frame total is 2 + 3 + 1 = 6, so an outer size of 646x505 with
  // a caption of 19 leaves a client area of 640x480.
  int frameH = GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER);
  // WS_CAPTION covers more than one bit, so the whole mask is compared; a style with just some of
  // the bits gets no caption height.
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;

  host::WindowSpec spec;
  spec.titleUtf8 = platform::Cp932ToUtf8(windowName ? windowName : "");
  spec.x = x;
  spec.y = y;
  spec.outerWidth = width;
  spec.outerHeight = height;
  spec.clientWidth = width - frameW;
  spec.clientHeight = height - frameH - caption;
  spec.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
  spec.resizable = (style & WS_THICKFRAME) != 0;
  platform::FillIconSpec(it->second.wc.hIcon, spec);
  platform::LogCall("CreateWindowExA style=" + std::to_string(style) + " " + std::to_string(x) + "," +
                    std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height));
  // Nothing has been recorded yet, so a refusal by the host needs no undoing.
  if (!host::Current().OpenWindow(spec)) return nullptr;

  platform::WindowRecord r;
  r.proc = it->second.wc.lpfnWndProc;
  r.className = platform::ClassKey(className);
  r.style = style;
  r.isHostWindow = true;
  HWND hwnd = platform::AddWindowRecord(r);
  // The handle and client size are stored before the first message, so the window procedure can
  // already use ClientAreaOnScreen and the handle during WM_CREATE.
  platform::g_table->hostWindow = hwnd;
  platform::g_table->clientWidth = spec.clientWidth;
  platform::g_table->clientHeight = spec.clientHeight;

  SendMessageA(hwnd, WM_CREATE, 0, 0);
  int32_t cx = 0, cy = 0;
  host::Current().ClientOrigin(cx, cy);
  SendMessageA(hwnd, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(spec.clientWidth),
                                                               static_cast<WORD>(spec.clientHeight))));
  // Each coordinate keeps its low 16 bits, so a window left of the screen's edge at x = -8 sends
  // 0xFFF8, which the receiver must read as signed.
  SendMessageA(hwnd, WM_MOVE, 0,
               static_cast<LPARAM>(MAKELONG(static_cast<WORD>(cx & 0xFFFF), static_cast<WORD>(cy & 0xFFFF))));
  return hwnd;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  platform::WindowRecord* r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (r->isHostWindow) {
    if (cmdShow == SW_MINIMIZE)
      host::Current().MinimizeWindow();
    else
      host::Current().ShowWindow(cmdShow != SW_HIDE);
  } else {
    SendMessageA(hwnd, WM_SHOWWINDOW, cmdShow != SW_HIDE, 0);  // dialogs draw themselves
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) { return FindWindowRecord(hwnd) ? TRUE : FALSE; }

// Position, size and flags are ignored. What takes effect is switching the host window's topmost
// state; other requests on a live window still return TRUE.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int, int, int, int, UINT) {
  platform::WindowRecord* r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (r->isHostWindow && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
    host::Current().SetTopmost(insertAfter == HWND_TOPMOST);
  return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
  platform::WindowRecord* r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  // The windows it owns (its dialogs) go first.
  std::vector<HWND> owned;
  // The handles are collected first because each nested DestroyWindow runs window procedures,
  // which may add windows to the map being walked.
  for (const auto& [other, record] : platform::Windows())
    if (record.alive && record.owner == hwnd) owned.push_back(other);
  for (HWND other : owned) DestroyWindow(other);
  // A procedure of an owned window may have destroyed this one meanwhile, so it is looked up again
  // to avoid sending its final messages twice.
  r = FindWindowRecord(hwnd);
  if (!r) return TRUE;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  r = FindWindowRecord(hwnd);
  if (r) {
    // Cleared after both messages, since SendMessageA delivers to live records alone. The lookup
    // above skips this when a procedure has already finished the job in a nested call.
    r->alive = false;
    if (r->isHostWindow) {
      host::Current().CloseWindow();
      // Lets CreateWindowExA open a new top-level window.
      platform::g_table->hostWindow = nullptr;
    }
  }
  return TRUE;
}

// Minimizes the window and leaves it alive; DestroyWindow is what ends it.
BOOL CloseWindow(HWND hwnd) { return ShowWindow(hwnd, SW_MINIMIZE); }

BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) ? TRUE : FALSE; }

// Calls the window procedure directly and returns its result, so the work is done before the
// caller continues. A dead handle or a missing procedure gives 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  platform::WindowRecord* r = FindWindowRecord(hwnd);
  if (!r || !r->proc) return 0;
  return r->proc(hwnd, msg, wParam, lParam);
}

// Closing runs in stages: Alt+F4 sends WM_SYSCOMMAND, that sends WM_CLOSE, and that destroys the
// window. Each message passes through the window's own procedure first, which can stop the chain
// by not handing it on to here.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so they are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    default:
      return 0;
  }
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  // The host's standard arrow; any non-null handle stands for it.
  return name ? reinterpret_cast<HCURSOR>(0x7F00) : nullptr;
}
