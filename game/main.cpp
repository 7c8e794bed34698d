// The game's entry: the game registered with the shell, on the SDL host.
#include "app/shell.h"
#include "game/game.h"
#include "platform/entry.h"
#include "platform/window.h"

int main(int, char**) {
  return platform::RunOnSdlHost([] {
    RegisterGame();
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
  });
}
