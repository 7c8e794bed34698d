// The main window procedure and the shutdown sequence.
#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "platform/window.h"

namespace ktSystem {

int Shutdown() {
  if (!Shell.LayersReleased) {
    Shell.LayersReleased = true;
    // The layers above release themselves, the confinement among them;
    // with none started there is only the confinement.
    if (RegisteredDisplayHooks().ReleaseLayers)
      RegisteredDisplayHooks().ReleaseLayers();
    else
      ReleaseCursor();
  }
  if (Shell.ClosingState == 0) PostMessageA(Shell.MainWindow, WM_CLOSE, 0, 0);
  Shell.ClosingState = 2;
  return 1;
}

void SetActive(int32_t flag) { Shell.AppActive = flag; }

}  // namespace ktSystem

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const ktSystem::DisplayHooks& display = ktSystem::RegisteredDisplayHooks();
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_MOVE: {
      int32_t x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      int32_t y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      Shell.ClientOrigin = POINT{x, y};
      const SIZE size = display.DisplaySize ? display.DisplaySize() : SIZE{0, 0};
      Shell.ClientScreenRect = RECT{x, y, x + size.cx, y + size.cy};
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_CLOSE:
      if (Shell.ClosingState == 0) {
        Shell.ClosingState = 1;
        ktSystem::Shutdown();
      }
      DestroyWindow(Shell.MainWindow);
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam != 0) {
        if (Shell.DialogOpen == 1) return 0;
        Shell.AppActive = 1;
        ktSystem::ResetFrameClock();
      } else {
        Shell.AppActive = 0;
        if (Shell.CursorShown == 0) {
          ShowCursor(TRUE);
          Shell.CursorShown = 1;
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (display.KeyDown) display.KeyDown(static_cast<uint32_t>(wParam));
      if (wParam == VK_ESCAPE) ktSystem::Shutdown();
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (display.KeyUp) display.KeyUp(static_cast<uint32_t>(wParam));
      if (wParam == ktSystem::Utilities.CountedKey) ++ktSystem::Utilities.CountedKeyReleases;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
      return 0;
    case MM_MCINOTIFY:
      if (ktSystem::RegisteredMusicHooks().Notified) ktSystem::RegisteredMusicHooks().Notified(wParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}
