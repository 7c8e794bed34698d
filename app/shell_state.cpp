// The shell's state, one instance for the process.
#include "app/shell.h"
#include "platform/window.h"

HWND MainWindow = nullptr;
HINSTANCE ModuleInstance = nullptr;
HWND DialogWindow = nullptr;
int32_t DialogOpen = 0;
int32_t AppActive = 0;
SceneId CurrentScene = 0;
SceneId PreviousScene = 0;
int32_t SceneChanged = 0;
SceneId PendingScene = 0;
// Both start as the clock read before the platform starts: 0.
uint32_t LastFrameTime = 0;
float FrameSeconds = 0.0f;
POINT ClientOrigin = {0, 0};
RECT ClientScreenRect = {0, 0, 0, 0};
int32_t CursorShown = 1;
int32_t ClosingState = 0;
uint32_t MusicPollTime = 1000;
SIZE DefaultDisplaySize = {300, 400};
int32_t FullScreen = 0;
int32_t MinimiseOnClose = 0;
int32_t CursorConfinement = 0;
