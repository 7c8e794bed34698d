// The main window procedure and the shutdown sequence.
#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/text.h"
#include "platform/audio/mci.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace ktSystem {

int Shutdown() {
  if (!Shell.LayersReleased) {
    Shell.LayersReleased = true;
    ktMusic::Close();
    ReleaseCursor();
    ktDraw::CloseScreen();
    ktSound::Release();
    ktDraw::FreeFontRecord();
  }
  if (Shell.ClosingState == 0) PostMessageA(Shell.MainWindow, WM_CLOSE, 0, 0);
  Shell.ClosingState = 2;
  return 1;
}

void SetActive(int32_t flag) { Shell.AppActive = flag; }

}  // namespace ktSystem

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_MOVE: {
      int32_t x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
      int32_t y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
      Shell.ClientOrigin = POINT{x, y};
      Shell.ClientScreenRect = RECT{x, y, x + ktDraw::Display.DisplayWidth, y + ktDraw::Display.DisplayHeight};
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
      if (ktDraw::ClipScroll.ScrollView == 1) ktDraw::ClipScroll.ScrollKey = static_cast<uint32_t>(wParam);
      if (wParam == VK_ESCAPE) ktSystem::Shutdown();
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == ktDraw::ClipScroll.ScrollKey) ktDraw::ClipScroll.ScrollKey = 0;
      if (wParam == ktSystem::Utilities.CountedKey) ++ktSystem::Utilities.CountedKeyReleases;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
      return 0;
    case WM_ENDSESSION:
      // The system asks the program to end (a termination signal): the same
      // shutdown as the Esc key, run here in the loop, between messages.
      if (wParam != 0) ktSystem::Shutdown();
      return 0;
    case MM_MCINOTIFY:
      if (wParam == MCI_NOTIFY_SUCCESSFUL && ktMusic::Playing()) {
        char reply[32] = "";
        mciSendStringA("status midi mode", reply, sizeof reply, nullptr);
        if (reply[0] == 's' && reply[1] == 't') ktMusic::EndOfPiece();
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}
