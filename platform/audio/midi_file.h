// The length of a standard MIDI file: the time of the latest end of track,
// through the file's tempo map. The synthesizer ends single plays by it, so
// a piece ends exactly where its file says.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::audio {

// False when the bytes are not a well-formed standard MIDI file.
bool MidiFileLength(const uint8_t* data, size_t size, uint64_t* microseconds);

}  // namespace platform::audio
