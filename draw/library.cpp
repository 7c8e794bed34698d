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

// The music layer holds something once COM was started, an object was made
// or a port record listed, or while an MCI piece is open (MCI mode playing).
bool MusicHeld() {
  const ktMusic::State& st = ktMusic::Music();
  if (st.comStarted || st.music || st.performance || st.loader || st.port || st.segment || st.segmentState) return true;
  if (!st.directMusicMode && st.playing) return true;
  for (const ktMusic::PortEntry& e : st.ports)
    if (e.caps) return true;
  return false;
}

void ReleaseHeld() {
  if (MusicHeld()) ktMusic::Close();
  if (ktSystem::Keyboard.CursorConfined) ktSystem::ReleaseCursor();
  ReleaseDisplay();
  if (ktSound::State().available) ktSound::Release();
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
