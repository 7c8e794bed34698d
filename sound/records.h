// ktSound's and ktMusic's records as their own files change them. Every
// other layer, the programs and the tests read them through ktSound::State()
// and ktMusic::Music() and change them only through the layers' functions;
// scripts/check_includes.py keeps this header inside sound/.
#pragma once

#include "sound/effects_table.h"
#include "sound/music_state.h"

namespace ktSound {
Table& TableRecord();
// The slot for an id, or null outside 0..69.
Slot* SlotFor(int32_t id);
}  // namespace ktSound

namespace ktMusic {
State& MusicRecord();
}  // namespace ktMusic
