// Events at one instant that cannot all be heard. A file may stack any
// number of events on one moment; the synthesizer would spend far longer on
// them than the moment lasts, for nothing it can sound. Before a score is
// played, what is moot at each instant is dropped:
// - everything a system reset undoes: each channel message and each reset
//   before the instant's last reset (repeated resets are one reset);
// - note-ons beyond the synthesizer's polyphony: the first kPolyphony at the
//   instant are kept;
// - note-offs that release nothing: a key's second note-off with no note-on
//   kept between them, or a note-off after the instant's reset with no
//   note-on kept after it.
// What stays sounds exactly as the whole instant would (but for the notes
// over the polyphony, which would have stolen each other's voices).
#pragma once

#include <cstdint>

#include "platform/audio/midi_file.h"

namespace platform::audio {

// The synthesizer's voices (fluidsynth's synth.polyphony).
constexpr int kPolyphony = 256;

// True for a system exclusive message (without F0 and F7) that resets the
// synthesizer: General MIDI 1 or 2 "system on", to every device or to ours (0).
bool IsSystemReset(const uint8_t* message, uint32_t length);

// Drops the moot events of every instant of the score, keeping the order of the rest.
void DropMootEvents(MidiScore& score);

}  // namespace platform::audio
