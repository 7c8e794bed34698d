// The program's entry: the real program always runs on the SDL host.
#include "app/shell.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/services.h"

int main(int, char**) {
  host::SdlHost sdl;
  platform::Start(sdl);
  int code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1 /* SW_SHOWNORMAL */);
  platform::Stop();
  return code;
}
