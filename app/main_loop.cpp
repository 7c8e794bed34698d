// The program's start-up, the main loop and the frame step.
#include "platform/system.h"

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/random.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/present.h"
#include "platform/gdi/gdi.h"
#include "platform/window.h"
#include "sound/music.h"


void CheckEndOfMusic() {
  if (ktMusic::Playing() && ktMusic::Repeat() == 0 && ktMusic::DirectMusicMode() &&
      static_cast<uint32_t>(timeGetTime()) >= Shell.MusicPollTime) {
    if (ktMusic::IsSegmentPlaying() != S_OK) ktMusic::Stop();
    Shell.MusicPollTime = timeGetTime() + 1000;
  }
}

namespace {

void FrameStep() {
  ktSystem::MeasureFrame();

  // A scene that has just been entered: its first frame sees SceneChanged.
  if (Shell.PreviousScene == kNoScene && Shell.CurrentScene != kNoScene) {
    Shell.SceneChanged = 1;
    Shell.PreviousScene = Shell.CurrentScene;
  }

  // A running cover transition instead of the scene, else the scene's handler.
  if (ktDraw::Presentation.TransitionDirection == ktDraw::kCover) {
    ktDraw::Present();
    if (ktDraw::Presentation.TransitionDirection == ktDraw::kNoTransition) Shell.CurrentScene = Shell.PendingScene;
  } else {
    const SceneId scene = Shell.CurrentScene;
    const ktSystem::Program& program = Shell.Program;
    if (scene > kNoScene && scene < program.SceneCount && program.Scenes && program.Scenes[scene])
      program.Scenes[scene]();
  }

  // A single-play DirectMusic piece that has ended is stopped.
  CheckEndOfMusic();

  // Note a scene change for the next frame; a clip transition does not survive it.
  if (Shell.CurrentScene == Shell.PreviousScene) {
    Shell.SceneChanged = 0;
  } else {
    Shell.SceneChanged = 1;
    if (ktDraw::ClipScroll.ClipTransitionState > 0) {
      for (int i = 0; i < 4; ++i) ktDraw::Clip.ClipRect[i] = ktDraw::ClipScroll.SavedClip[i];
      ktDraw::ClipScroll.ClipTransitionState = 0;
    }
  }
  Shell.PreviousScene = Shell.CurrentScene;

  // The cursor is hidden while it is over the client area.
  POINT p{};
  GetCursorPos(&p);
  const int64_t x = p.x - int64_t{Shell.ClientOrigin.x}, y = p.y - int64_t{Shell.ClientOrigin.y};
  bool inside = 0 <= x && x < Shell.Program.ClientWidth && 0 <= y && y < Shell.Program.ClientHeight;
  if (inside && Shell.CursorShown == 1) {
    ShowCursor(FALSE);
    Shell.CursorShown = 0;
  } else if (!inside && Shell.CursorShown == 0) {
    ShowCursor(TRUE);
    Shell.CursorShown = 1;
  }
}

int RunLoop() {
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      if (Shell.DialogOpen == 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        continue;
      }
      if (Shell.AppActive == 1) DestroyWindow(Shell.DialogWindow);
      if (!IsDialogMessageA(Shell.DialogWindow, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      } else if (Shell.CursorShown == 0) {
        ShowCursor(TRUE);
        Shell.CursorShown = 1;
      }
      continue;
    }
    if (Shell.AppActive == 0) {
      WaitMessage();
      continue;
    }
    FrameStep();
  }
}

}  // namespace

void ktSystem::SetProgram(const Program& program) { Shell.Program = program; }

int ktSystem::Run(const Program& program) {
  SetProgram(program);
  return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // The program's title and the window class.
  const ktSystem::Program& program = Shell.Program;
  const char* title = program.Title ? program.Title : "";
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

  // The compiled-in settings: windowed, no minimise on close, no cursor confinement.
  Shell.DefaultDisplaySize = SIZE{program.ClientWidth, program.ClientHeight};
  Shell.FullScreen = 0;
  Shell.MinimiseOnClose = 0;
  Shell.CursorConfinement = 0;

  // The outer size from the program's client area, centred on the screen.
  int width =
      program.ClientWidth + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
  int height = program.ClientHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) +
               GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER);
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

  // The main window.
  Shell.MainWindow = CreateWindowExA(0, "DEFAULT", title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width, height,
                                     nullptr, nullptr, instance, nullptr);
  // No window (no display, most often): a failure, which the exit code says.
  if (!Shell.MainWindow) return 1;

  // Shown, and above other windows.
  ShowWindow(Shell.MainWindow, showCommand);
  UpdateWindow(Shell.MainWindow);
  SetWindowPos(Shell.MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The instance handle, a freshly seeded generator, the input method off,
  // then the program's own start-up.
  Shell.ModuleInstance = instance;
  quillon::Srand(static_cast<uint32_t>(CalendarSeconds()));
  ktSystem::EnableIme(0);
  if (program.Init) program.Init();

  // The first frame measures from here.
  ktSystem::ResetFrameClock();
  return RunLoop();
}
