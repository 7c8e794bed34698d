// The gallery's entry: the gallery registered with the shell, on the SDL host.
#include "app/shell.h"
#include "examples/gallery/gallery.h"
#include "platform/entry.h"
#include "platform/window.h"

int main(int, char**) {
  return platform::RunOnSdlHost([] {
    gallery::Register();
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
  });
}
