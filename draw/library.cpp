/*
 * Ties the layers together at start-up, shutdown and reset. It hands the shell a set of callbacks,
 * through which the shell reaches the drawing layer without calling up into it by name. Shutdown
 * releases the layers and leaves the records to each layer's own release, while a reset checks
 * what is held, releases it and then clears the records.
 */
#include "draw/library.h"

#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/shell.h"
#include "draw/blend.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/effects.h"
#include "draw/fps.h"
#include "draw/lookup_tables.h"
#include "draw/objects.h"
#include "draw/pixel_effects.h"
#include "draw/present.h"
#include "draw/records.h"
#include "draw/text.h"
#include "sound/effects.h"
#include "sound/effects_table.h"
#include "sound/music.h"
#include "sound/music_state.h"

namespace ktDraw {
namespace {

void ReleaseHeld() {
  if (ktMusic::Holds()) ktMusic::Close();
  if (ktSystem::Keyboard.CursorConfined) ktSystem::ReleaseCursor();
  ReleaseDisplay();
  ktSound::Release();
  FreeFontRecord();
}

void ResetDrawRecords() {
  PresentationRecord = PresentationState{};
  ClipRecord = ClipState{};
  ResetClipScroll();
  ObjectsRecord = ObjectTable{};
  DisplayRecord = DisplayState{};
  ResetLookupTables();
  ResetText();
  ResetEffects();
  ResetFpsReadout();
  ResetPixelEffects();
  ResetBlendState();
}

void ShowGdiSurface() {
  // A message box is drawn by GDI, so its surface has to be the visible one, or a flipped
  // full-screen buffer could hide the box.
  if (HasDirectDraw()) FlipToGDISurface();
}

}  // namespace

void RegisterWithShell() {
  ktSystem::DisplayHooks hooks;
  hooks.TransitionRunning = TransitionRunning;
  hooks.ScrollViewOn = ScrollViewOn;
  hooks.DisplaySize = DisplaySize;
  hooks.BeforeMessageBox = ShowGdiSurface;
  hooks.CoverRunning = CoverRunning;
  hooks.Present = Present;
  hooks.SceneChanged = [] {
    if (ClipTransitionRunning()) CancelClipTransition();
  };
  hooks.KeyDown = ScrollKeyDown;
  hooks.KeyUp = ScrollKeyUp;
  hooks.ReleaseLayers = ReleaseLibrary;
  ktSystem::SetDisplayHooks(hooks);
}

void ReleaseLibrary() {
  ktMusic::Close();
  ktSystem::ReleaseCursor();
  CloseScreen();
  ktSound::Release();
  FreeFontRecord();
}

void ResetLibrary() {
  // Must come first: the records hold the pointers through which the display and its surfaces are
  // released.
  ReleaseHeld();
  ResetDrawRecords();
  ktSound::ResetState();
  ktMusic::ResetState();
  ktSystem::ResetRecords();
}

}  // namespace ktDraw
