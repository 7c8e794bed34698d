// The program's start-up, the main loop and the frame step.
#include "platform/system.h"

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/present.h"
#include "draw/random.h"
#include "game/game.h"
#include "platform/gdi/gdi.h"
#include "platform/window.h"
#include "sound/music.h"


void CheckEndOfMusic() {
  if (ktMusic::Playing() && ktMusic::Repeat() == 0 && ktMusic::DirectMusicMode() &&
      static_cast<uint32_t>(timeGetTime()) >= MusicPollTime) {
    if (ktMusic::IsSegmentPlaying() != S_OK) ktMusic::Stop();
    MusicPollTime = timeGetTime() + 1000;
  }
}

namespace {

constexpr int kClientWidth = 300;
constexpr int kClientHeight = 400;

void FrameStep() {
  // 1. Frame time.
  uint32_t now = timeGetTime();
  FrameSeconds = static_cast<float>(static_cast<uint32_t>(now - LastFrameTime) * 0.001);
  LastFrameTime = timeGetTime();

  // 2. Scene start.
  if (PreviousScene == 0 && CurrentScene != 0) {
    SceneChanged = 1;
    PreviousScene = CurrentScene;
  }

  // 3. Scene handler, or a running cover transition.
  if (ktDraw::TransitionDirection == 1) {
    ktDraw::Present();
    if (ktDraw::TransitionDirection == 0) CurrentScene = PendingScene;
  } else {
    switch (CurrentScene) {
      case 1:
        TitleFrame();
        break;
      case 2:
        PlayFrame();
        break;
      case 3:
        GameOverFrame();
        break;
      default:
        break;
    }
  }

  // 4. End of a single-play DirectMusic piece.
  CheckEndOfMusic();

  // 5. Scene bookkeeping.
  if (CurrentScene == PreviousScene) {
    SceneChanged = 0;
  } else {
    SceneChanged = 1;
    if (ktDraw::ClipTransitionState > 0) {
      for (int i = 0; i < 4; ++i) ktDraw::ClipRect[i] = ktDraw::SavedClip[i];
      ktDraw::ClipTransitionState = 0;
    }
  }
  PreviousScene = CurrentScene;

  // 6. Cursor hidden over the playfield.
  POINT p{};
  GetCursorPos(&p);
  bool inside = ClientOrigin.x <= p.x && p.x < ClientOrigin.x + kClientWidth && ClientOrigin.y <= p.y &&
                p.y < ClientOrigin.y + kClientHeight;
  if (inside && CursorShown == 1) {
    ShowCursor(FALSE);
    CursorShown = 0;
  } else if (!inside && CursorShown == 0) {
    ShowCursor(TRUE);
    CursorShown = 1;
  }
}

int RunLoop() {
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      if (DialogOpen == 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        continue;
      }
      if (AppActive == 1) DestroyWindow(DialogWindow);
      if (!IsDialogMessageA(DialogWindow, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      } else if (CursorShown == 0) {
        ShowCursor(TRUE);
        CursorShown = 1;
      }
      continue;
    }
    if (AppActive == 0) {
      WaitMessage();
      continue;
    }
    FrameStep();
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // 1. Title and window class.
  const char* title = "クイロン！！";
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = MainWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "MAIN");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = "DEFAULT";
  wc.lpszClassName = "DEFAULT";
  RegisterClassA(&wc);

  // 2. Settings.
  DefaultDisplaySize = SIZE{kClientWidth, kClientHeight};
  FullScreen = 0;
  MinimiseOnClose = 0;
  CursorConfinement = 0;

  // 3. Outer size from the client area, centred on the screen.
  int width = kClientWidth + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) +
              GetSystemMetrics(SM_CXBORDER);
  int height = kClientHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) +
               GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER);
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

  // 4. The window.
  MainWindow = CreateWindowExA(0, "DEFAULT", title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width, height,
                               nullptr, nullptr, instance, nullptr);
  // No window (no display, most often): a failure, which the exit code says.
  if (!MainWindow) return 1;

  // 5, 6. Shown and topmost.
  ShowWindow(MainWindow, showCommand);
  UpdateWindow(MainWindow);
  SetWindowPos(MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // 7 to 10.
  ModuleInstance = instance;
  quillon::Srand(static_cast<uint32_t>(CalendarSeconds()));
  ktSystem::EnableIme(0);
  GameInit();

  // 11, 12.
  ktSystem::ResetFrameClock();
  return RunLoop();
}
