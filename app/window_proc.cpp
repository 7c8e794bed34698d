// The main window procedure and the shutdown sequence.
#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/records.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "platform/window.h"

namespace ktSystem {

// Runs the main window's messages and brings the program to its end, with the state of both kept
// in ShellRecord. Shutdown releases the layers once, sets ClosingState to 2 and posts WM_CLOSE,
// whose handler then has only the window to destroy. A WM_CLOSE that comes first sets ClosingState
// to 1 and calls Shutdown itself, which then releases the layers without posting a second close.
// Either way the layers go before the window, and WM_DESTROY ends the message loop.
int Shutdown() {
  if (!ShellRecord.LayersReleased) {
    ShellRecord.LayersReleased = true;
    // The layers above release themselves, the confinement among them;
    // with none started there is only the confinement.
    if (RegisteredDisplayHooks().ReleaseLayers)
      RegisteredDisplayHooks().ReleaseLayers();
    else
      ReleaseCursor();
  }
  if (ShellRecord.ClosingState == 0) PostMessageA(ShellRecord.MainWindow, WM_CLOSE, 0, 0);
  ShellRecord.ClosingState = 2;
  return 1;
}

void SetActive(int32_t flag) { ShellRecord.AppActive = flag; }

void SetScene(SceneId scene) {
  ShellRecord.CurrentScene = scene;
  ShellRecord.PreviousScene = kNoScene;
}

void SetPendingScene(SceneId scene) { ShellRecord.PendingScene = scene; }
void SetDialogWindow(HWND dialog) { ShellRecord.DialogWindow = dialog; }
void SetDialogOpen(int32_t open) { ShellRecord.DialogOpen = open; }

void PlaceClientScreenRect(int32_t width, int32_t height) {
  const POINT o = ShellRecord.ClientOrigin;
  // Right and bottom are exclusive: origin (100, 50) with 300 x 400 gives {100, 50, 400, 450}.
  ShellRecord.ClientScreenRect = RECT{o.x, o.y, o.x + width, o.y + height};
}

}  // namespace ktSystem

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const ktSystem::DisplayHooks& display = ktSystem::RegisteredDisplayHooks();
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_MOVE: {
      // The halves are signed: a window left of the main screen sends 0xFFF6, which must become
      // -10, not 65526.
      int32_t x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      int32_t y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      ShellRecord.ClientOrigin = POINT{x, y};
      const SIZE size = display.DisplaySize ? display.DisplaySize() : SIZE{0, 0};
      ShellRecord.ClientScreenRect = RECT{x, y, x + size.cx, y + size.cy};
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_CLOSE:
      if (ShellRecord.ClosingState == 0) {
        ShellRecord.ClosingState = 1;
        ktSystem::Shutdown();
      }
      DestroyWindow(ShellRecord.MainWindow);
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam != 0) {
        // While a dialog is open, AppActive and the frame clock stay as they are.
        if (ShellRecord.DialogOpen == 1) return 0;
        ShellRecord.AppActive = 1;
        ktSystem::ResetFrameClock();
      } else {
        ShellRecord.AppActive = 0;
        // ShowCursor keeps a count of its calls, so the flag stops repeated deactivations from
        // raising it again and again.
        if (ShellRecord.CursorShown == 0) {
          ShowCursor(TRUE);
          ShellRecord.CursorShown = 1;
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (display.KeyDown) display.KeyDown(static_cast<uint32_t>(wParam));
      // A held Esc repeats this message; LayersReleased and ClosingState keep the repeats from
      // releasing or posting twice.
      if (wParam == VK_ESCAPE) ktSystem::Shutdown();
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (display.KeyUp) display.KeyUp(static_cast<uint32_t>(wParam));
      if (wParam == ktSystem::UtilitiesRecord.CountedKey) ++ktSystem::UtilitiesRecord.CountedKeyReleases;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
      // Kept from DefWindowProcA, which under Win32 turns Alt+F4 into a close and F10 into the
      // menu key.
      return 0;
    case WM_ENDSESSION:
      // The system asks the program to end (a termination signal): the same
      // shutdown as the Esc key, run here in the loop, between messages.
      if (wParam != 0) ktSystem::Shutdown();
      return 0;
    case MM_MCINOTIFY:
      if (ktSystem::RegisteredMusicHooks().Notified) ktSystem::RegisteredMusicHooks().Notified(wParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}
