// The program's start-up, the main loop and the frame step.
#include "platform/system.h"

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/random.h"
#include "app/records.h"
#include "app/shell.h"
#include "platform/gdi/gdi.h"
#include "platform/window.h"

namespace {

void FrameStep() {
  const ktSystem::DisplayHooks& display = ktSystem::RegisteredDisplayHooks();
  const ktSystem::MusicHooks& music = ktSystem::RegisteredMusicHooks();
  ktSystem::MeasureFrame();

  // A scene that has just been entered: its first frame sees SceneChanged.
  if (ShellRecord.PreviousScene == kNoScene && ShellRecord.CurrentScene != kNoScene) {
    ShellRecord.SceneChanged = 1;
    ShellRecord.PreviousScene = ShellRecord.CurrentScene;
  }

  // A running cover transition instead of the scene, else the scene's handler.
  if (display.CoverRunning && display.CoverRunning()) {
    display.Present();
    if (!display.CoverRunning()) ShellRecord.CurrentScene = ShellRecord.PendingScene;
  } else {
    const SceneId scene = ShellRecord.CurrentScene;
    const ktSystem::Program& program = ShellRecord.Program;
    if (scene > kNoScene && scene < program.SceneCount && program.Scenes && program.Scenes[scene])
      program.Scenes[scene]();
  }

  // A single-play DirectMusic piece that has ended is stopped.
  if (music.CheckEnd) music.CheckEnd();

  // Note a scene change for the next frame; a clip transition does not survive it.
  if (ShellRecord.CurrentScene == ShellRecord.PreviousScene) {
    ShellRecord.SceneChanged = 0;
  } else {
    ShellRecord.SceneChanged = 1;
    if (display.SceneChanged) display.SceneChanged();
  }
  ShellRecord.PreviousScene = ShellRecord.CurrentScene;

  // The cursor is hidden while it is over the client area.
  POINT p{};
  GetCursorPos(&p);
  const int64_t x = p.x - int64_t{ShellRecord.ClientOrigin.x}, y = p.y - int64_t{ShellRecord.ClientOrigin.y};
  bool inside = 0 <= x && x < ShellRecord.Program.ClientWidth && 0 <= y && y < ShellRecord.Program.ClientHeight;
  if (inside && ShellRecord.CursorShown == 1) {
    ShowCursor(FALSE);
    ShellRecord.CursorShown = 0;
  } else if (!inside && ShellRecord.CursorShown == 0) {
    ShowCursor(TRUE);
    ShellRecord.CursorShown = 1;
  }
}

int RunLoop() {
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      if (ShellRecord.DialogOpen == 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        continue;
      }
      if (ShellRecord.AppActive == 1) DestroyWindow(ShellRecord.DialogWindow);
      if (!IsDialogMessageA(ShellRecord.DialogWindow, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      } else if (ShellRecord.CursorShown == 0) {
        ShowCursor(TRUE);
        ShellRecord.CursorShown = 1;
      }
      continue;
    }
    if (ShellRecord.AppActive == 0) {
      WaitMessage();
      continue;
    }
    FrameStep();
  }
}

}  // namespace

void ktSystem::SetProgram(const Program& program) { ShellRecord.Program = program; }

int ktSystem::Run(const Program& program) {
  SetProgram(program);
  return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // The program's title and the window class.
  const ktSystem::Program& program = ShellRecord.Program;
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
  ShellRecord.DefaultDisplaySize = SIZE{program.ClientWidth, program.ClientHeight};
  ShellRecord.FullScreen = 0;
  ShellRecord.MinimiseOnClose = 0;
  ShellRecord.CursorConfinement = 0;

  // The outer size from the program's client area, centred on the screen.
  int width =
      program.ClientWidth + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
  int height = program.ClientHeight + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) +
               GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER);
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

  // The main window.
  ShellRecord.MainWindow = CreateWindowExA(0, "DEFAULT", title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width, height,
                                     nullptr, nullptr, instance, nullptr);
  // No window (no display, most often): a failure, which the exit code says.
  if (!ShellRecord.MainWindow) return 1;

  // Shown, and above other windows.
  ShowWindow(ShellRecord.MainWindow, showCommand);
  UpdateWindow(ShellRecord.MainWindow);
  SetWindowPos(ShellRecord.MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The instance handle, a freshly seeded generator, the input method off,
  // then the program's own start-up.
  ShellRecord.ModuleInstance = instance;
  quillon::Srand(static_cast<uint32_t>(CalendarSeconds()));
  ktSystem::EnableIme(0);
  if (program.Init) program.Init();

  // The first frame measures from here.
  ktSystem::ResetFrameClock();
  return RunLoop();
}
