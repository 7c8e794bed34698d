// The main window as the tests make it: class "DEFAULT" with the default
// procedure (or the one given), outer 306 x 406 (a frame without caption),
// which puts the 300 x 400 client area at (100, 50) on the headless host's
// screen.
#pragma once

#include "platform/window.h"

namespace testsupport {

constexpr LONG kClientLeft = 100;
constexpr LONG kClientTop = 50;

inline HWND CreateTestWindow(WNDPROC proc = DefWindowProcA) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "DEFAULT";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "DEFAULT", "test", 0, kClientLeft - 3, kClientTop - 3, 306, 406, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace testsupport
