// Feeds arbitrary bytes to our standard MIDI file reader: it must answer
// (a score or a refusal) without a crash, a hang or an access outside the
// bytes, and a score it gives must hold its events in time order within the
// piece's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::audio::MidiScore score;
  if (!platform::audio::ReadMidiScore(data, size, score)) return 0;
  uint64_t last = 0;
  for (const auto& e : score.events) {
    if (e.microseconds < last || e.microseconds > score.lengthMicroseconds) std::abort();
    if (e.status == 0xF0 && uint64_t{e.sysexOffset} + e.sysexLength > score.sysex.size()) std::abort();
    last = e.microseconds;
  }
  return 0;
}
