// Where the shell's own steps reach the layers above it (ktDraw, ktSound and
// ktMusic stand on ktSystem, never the other way): each layer registers the
// functions those steps call when it starts, ktDraw in Screen and ktMusic in
// Init. A hook not registered does nothing and a query gives 0, which is what
// a layer that has not started would answer. ktSystem::ResetRecords clears them.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktSystem {

// Registered by ktDraw::Screen.
struct DisplayHooks {
  // Key and button phases read up while a scene transition runs; key phases
  // also while the scroll view is on.
  int (*TransitionRunning)() = nullptr;
  int (*ScrollViewOn)() = nullptr;
  // The display's size: WM_MOVE's ClientScreenRect and the cursor confinement.
  SIZE (*DisplaySize)() = nullptr;
  // Before a message box: the display shows the GDI surface.
  void (*BeforeMessageBox)() = nullptr;
  // The frame step: while a cover transition runs, Present runs instead of
  // the scene; at a scene change a clip transition does not survive.
  int (*CoverRunning)() = nullptr;
  void (*Present)() = nullptr;
  void (*SceneChanged)() = nullptr;
  // WM_KEYDOWN and WM_KEYUP, before the shell's own handling: the scroll key.
  void (*KeyDown)(uint32_t virtualKey) = nullptr;
  void (*KeyUp)(uint32_t virtualKey) = nullptr;
  // Shutdown's release of every layer, in its order, the cursor confinement
  // included; without it Shutdown releases the confinement alone.
  void (*ReleaseLayers)() = nullptr;
};

// Registered by ktMusic::Init.
struct MusicHooks {
  // MM_MCINOTIFY's wParam: the end of an MCI piece.
  void (*Notified)(WPARAM wParam) = nullptr;
  // The frame step's check for the end of a single DirectMusic piece.
  void (*CheckEnd)() = nullptr;
};

void SetDisplayHooks(const DisplayHooks& hooks);
void SetMusicHooks(const MusicHooks& hooks);
const DisplayHooks& RegisteredDisplayHooks();
const MusicHooks& RegisteredMusicHooks();

// The bits per pixel of the main window's display (GetDC, GetDeviceCaps,
// ReleaseDC): ktDraw::GetColorDepth and the colour-depth check.
int WindowColorDepth();
// The next end check of a DirectMusic piece is due at `time` (the clock, ms).
void SetMusicPollTime(uint32_t time);

}  // namespace ktSystem
