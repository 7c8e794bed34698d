// The application shell's state and its entry points: the main window, the
// scene bookkeeping, the frame clock and the closing state.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// A scene number; the program's handler table is indexed by it. 0 is no
// scene, and so is any value without a handler in the table.
using SceneId = int32_t;
constexpr SceneId kNoScene = 0;

using SceneHandler = void (*)();

namespace ktSystem {
// What a program tells the shell about itself. The shell keeps the pointers
// (the title and the table must live as long as the program runs).
struct Program {
  const char* Title = "";                // window title, a CP932 narrow string
  int32_t ClientWidth = 0;               // client area = display size
  int32_t ClientHeight = 0;
  void (*Init)() = nullptr;              // run once the window exists
  const SceneHandler* Scenes = nullptr;  // indexed by SceneId; null entries run nothing
  int32_t SceneCount = 0;
};
// Registers the program the shell runs; called by the program's entry before WinMain.
void SetProgram(const Program& program);
// SetProgram, then WinMain with the instance handle 1 and SW_SHOWNORMAL; gives
// WinMain's exit code. A program's entry can be just this on its host.
int Run(const Program& program);
}  // namespace ktSystem

// The shell's one record.
struct ShellState {
  HWND MainWindow = nullptr;
  HINSTANCE ModuleInstance = nullptr;
  HWND DialogWindow = nullptr;
  int32_t DialogOpen = 0;
  int32_t AppActive = 0;
  SceneId CurrentScene = kNoScene;
  SceneId PreviousScene = kNoScene;
  int32_t SceneChanged = 0;
  SceneId PendingScene = kNoScene;
  uint32_t LastFrameTime = 0;  // the clock before the platform starts: 0
  float FrameSeconds = 0.0f;
  POINT ClientOrigin = {0, 0};
  RECT ClientScreenRect = {0, 0, 0, 0};
  int32_t CursorShown = 1;
  int32_t ClosingState = 0;
  uint32_t MusicPollTime = 1000;  // that clock + 1000
  SIZE DefaultDisplaySize = {0, 0};  // the program's client size, from WinMain on
  int32_t FullScreen = 0;
  int32_t MinimiseOnClose = 0;
  int32_t CursorConfinement = 0;
  // Set by the first Shutdown: the layers are released at most once.
  bool LayersReleased = false;
  // The program's description (ktSystem::SetProgram).
  ktSystem::Program Program;
};
extern const ShellState& Shell;

// The program: registers the class, creates the window, runs the registered
// program's start-up and the main loop until WM_QUIT. Gives the exit code: 0,
// or 1 when no window could be created.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace ktSystem {
int Shutdown();
void SetActive(int32_t flag);
// The scene whose handler runs from the next frame on, which sees
// SceneChanged 1: CurrentScene = scene, PreviousScene = kNoScene.
void SetScene(SceneId scene);
// The scene a cover transition leads to when it ends (PendingScene).
void SetPendingScene(SceneId scene);
// The program's modeless dialog: its window, and whether it exists (the
// loop hands it its messages while DialogOpen is 1).
void SetDialogWindow(HWND dialog);
void SetDialogOpen(int32_t open);
// ClientScreenRect from ClientOrigin and the display's size: ktDraw::Screen.
void PlaceClientScreenRect(int32_t width, int32_t height);
// The system layer's records to their start values: the frame waits, the
// keyboard, joystick and utility records, the random generator (state 1), and
// last the shell record, whose LastFrameTime is the clock now and
// MusicPollTime a second later. Releases nothing: the caller has.
void ResetRecords();
}  // namespace ktSystem
