// Standard MIDI files, read by our own reader into the events that the
// synthesizer plays, each with its time in microseconds through the file's
// tempo map. The synthesizer is fed these events and nothing else, so what
// this reader accepts is exactly what plays; a file it refuses never reaches
// the synthesizer. Events that cannot be heard at their instant are left out
// (midi_instants.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// The largest MIDI file read; music files are far smaller.
constexpr size_t kMaxMidiFileBytes = 4u << 20;
// The longest piece accepted (a longer one is taken for a damaged file).
constexpr uint64_t kMaxPieceMicroseconds = 24ull * 3600 * 1000000;

struct MidiEvent {
  uint64_t microseconds;
  uint8_t status;  // a channel message (0x80 to 0xEF) or 0xF0 for a system exclusive
  uint8_t data1;
  uint8_t data2;
  uint32_t sysexOffset;  // into MidiScore::sysex: the message without F0 and its closing F7
  uint32_t sysexLength;
};

struct MidiScore {
  std::vector<MidiEvent> events;  // in time order; at one time, in the order of the file's tracks
  std::vector<uint8_t> sysex;
  // The time of the latest end of track: where a single play ends and a
  // repeat starts again.
  uint64_t lengthMicroseconds = 0;
};

// Reads a whole standard MIDI file. Refused, with `why` saying what is wrong:
// anything but an "MThd" header of format 0, 1 or 2 with a time division of
// ticks per quarter note or of 24, 25, 29.97 or 30 frames per second; fewer
// "MTrk" chunks than the header declares; a chunk running past the file's
// end; a track event cut short, a data byte with its top bit set, running
// status before any status, a system real-time or common byte; a tempo event
// whose length is not 3 or whose tempo is 0; a piece of no length or longer
// than kMaxPieceMicroseconds. Chunks of other kinds are skipped, and tracks
// past the declared count are ignored.
bool ReadMidiScore(const uint8_t* data, size_t size, MidiScore& score, std::string* why = nullptr);

// Reads the MIDI file at path (a regular file of at most kMaxMidiFileBytes)
// into a score. Null when it cannot be read or is refused: a line on stderr
// then says why, unless the file is simply missing (`missing` tells which).
std::shared_ptr<const MidiScore> LoadMidiFile(const std::string& path, bool* missing = nullptr);

}  // namespace platform::audio
