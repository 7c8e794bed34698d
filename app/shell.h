// The application shell's state and its entry points: the main window, the
// scene bookkeeping, the frame clock and the closing state.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

using SceneId = int32_t;

extern HWND MainWindow;
extern HINSTANCE ModuleInstance;
extern HWND DialogWindow;
extern int32_t DialogOpen;
extern int32_t AppActive;
extern SceneId CurrentScene;
extern SceneId PreviousScene;
extern int32_t SceneChanged;
extern SceneId PendingScene;
extern uint32_t LastFrameTime;
extern float FrameSeconds;
extern POINT ClientOrigin;
extern RECT ClientScreenRect;
extern int32_t CursorShown;
extern int32_t ClosingState;
extern uint32_t MusicPollTime;
extern SIZE DefaultDisplaySize;
extern int32_t FullScreen;
extern int32_t MinimiseOnClose;
extern int32_t CursorConfinement;

// The program: registers the class, creates the window, starts the game and
// runs the main loop until WM_QUIT. Gives the exit code (always 0).
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The frame step's check for the end of a single DirectMusic piece: once
// MusicPollTime is reached, asks the performance and stops what has ended.
void CheckEndOfMusic();

namespace ktSystem {
int Shutdown();
void SetActive(int32_t flag);
}  // namespace ktSystem
