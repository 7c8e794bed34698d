// A program built with pkg-config's flags alone (quillon-sdl, which brings
// quillon): it must compile with CP932 narrow strings and link.
#include "app/shell.h"
#include "draw/display.h"
#include "platform/entry.h"
#include "platform/window.h"

static_assert(sizeof("ロ") == 3, "pkg-config's flags must make narrow strings CP932");

int main(int, char**) {
  return platform::RunOnSdlHost([] {
    ktSystem::Program program;
    program.Init = [] { ktDraw::Screen(320, 240, 1); };
    ktSystem::SetProgram(program);
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
  });
}
