// The program's entry: the real program always runs on the SDL host.
#include "app/shell.h"
#include "platform/host/sdl/sdl_host.h"

int main(int, char**) {
  host::SdlHost sdl;
  host::SetCurrent(&sdl);
  int code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1 /* SW_SHOWNORMAL */);
  host::SetCurrent(nullptr);
  return code;
}
