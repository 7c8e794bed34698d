#include "draw/library.h"

#include "app/keyboard.h"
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
  Presentation = PresentationState{};
  Clip = ClipState{};
  ResetClipScroll();
  Objects = ObjectTable{};
  Display = DisplayState{};
  ResetLookupTables();
  ResetText();
  ResetEffects();
  ResetFpsReadout();
  ResetPixelEffects();
  ResetBlendState();
}

}  // namespace

void ResetLibrary() {
  ReleaseHeld();
  ResetDrawRecords();
  ktSound::ResetState();
  ktMusic::ResetState();
  ktSystem::ResetRecords();
}

}  // namespace ktDraw
