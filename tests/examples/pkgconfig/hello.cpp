// A program built with pkg-config's flags alone (quillon-sdl, which brings
// quillon): it must compile with CP932 narrow strings and link.
#include "app/shell.h"
#include "draw/display.h"
#include "platform/entry.h"

static_assert(sizeof("ロ") == 3, "pkg-config's flags must make narrow strings CP932");

void Init() { ktDraw::Screen(320, 240, 1); }
const ktSystem::Program kProgram{"テスト", 320, 240, Init, nullptr, 0};

int main(int, char**) {
  return platform::RunOnSdlHost([] { return ktSystem::Run(kProgram); });
}
