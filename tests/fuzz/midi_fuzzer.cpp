// Feeds arbitrary bytes to the standard MIDI file reader that times single
// plays: it must answer (well-formed or not) without a crash, a hang or an
// access outside the bytes.
#include <cstddef>
#include <cstdint>

#include "platform/audio/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t microseconds = 0;
  platform::audio::MidiFileLength(data, size, &microseconds);
  return 0;
}
