// The stand-in's table of windows: handles, their procedures and which one is
// the main (host) window. Internal to platform/.
#pragma once

#include <string>

#include "platform/host/host.h"
#include "platform/window.h"

namespace platform {

struct WindowRecord {
  WNDPROC proc = nullptr;
  std::string className;
  DWORD style = 0;
  bool isHostWindow = false;  // the one top-level window the host shows
  bool alive = true;
  HWND owner = nullptr;
};

WindowRecord* FindWindowRecord(HWND hwnd);
HWND AddWindowRecord(const WindowRecord& record);

// Puts the class icon's pixels into the window spec the host shows.
void FillIconSpec(HICON icon, host::WindowSpec& spec);

}  // namespace platform
