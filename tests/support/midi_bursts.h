// MIDI files that put far more at one instant than a synthesizer can render
// in time, built in code (the largest is the reader's 4 MiB limit): the music
// tests, the audio benchmark and the playing fuzz target's seeds use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/midi_fixture.h"

namespace testmidi {

struct Burst {
  const char* name;  // also the seed's file name, without ".mid"
  std::vector<uint8_t> bytes;
};

// 8,000 General MIDI system resets (F0 7E 7F 09 01 F7) at tick 0 and the end
// of track at 100 ms: 64,026 bytes.
inline std::vector<uint8_t> ResetBurst() {
  std::vector<uint8_t> track;
  for (int i = 0; i < 8000; ++i) Append(track, {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  Append(track, {100, 0xFF, 0x2F, 0x00});
  return File(0, 1, 500, {Chunk("MTrk", track)});
}

// 8,000 resets one tick apart (32,000 ticks per quarter note: 15.6 µs), no
// two at one instant, and the end of track at 125 ms: more work than the
// piece lasts, with nothing for the reader to leave out.
inline std::vector<uint8_t> SpreadResets() {
  std::vector<uint8_t> track;
  Append(track, {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  for (int i = 1; i < 8000; ++i) Append(track, {0x01, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  Append(track, {0x01, 0xFF, 0x2F, 0x00});
  return File(0, 1, 32000, {Chunk("MTrk", track)});
}

// 65,535 tracks of one note each, all struck at time 0 and released at
// 50 ms, over every channel and 60 keys; the piece lasts 100 ms, so that a
// repeating play strikes them all again ten times a second.
inline std::vector<uint8_t> TracksOfOneNote() {
  std::vector<std::vector<uint8_t>> tracks;
  tracks.reserve(65535);
  for (uint32_t i = 0; i < 65535; ++i) {
    auto channel = static_cast<uint8_t>(i % 16);
    auto key = static_cast<uint8_t>(36 + (i / 16) % 60);
    std::vector<uint8_t> track;
    Append(track, {0x00, static_cast<uint8_t>(0x90 | channel), key, 100});
    Append(track, {50, static_cast<uint8_t>(0x80 | channel), key, 0});
    Append(track, {50, 0xFF, 0x2F, 0x00});
    tracks.push_back(Chunk("MTrk", track));
  }
  return File(1, 65535, 500, tracks);
}

// As many running-status note-ons at time 0 as the reader's 4 MiB limit
// holds (about 1.4 million), cycling over the 128 keys of channel 0; the
// piece lasts 100 ms.
inline std::vector<uint8_t> RunningStatusNotes() {
  const size_t limit = size_t{4} << 20;
  const size_t overhead = 14 + 8 + 1 + 4;  // header, track header, the first status, end of track
  const size_t notes = (limit - overhead) / 3;
  std::vector<uint8_t> track;
  track.reserve(limit);
  Append(track, {0x00, 0x90, 0x00, 100});
  for (size_t i = 1; i < notes; ++i) Append(track, {0x00, static_cast<uint8_t>(i % 128), 100});
  Append(track, {100, 0xFF, 0x2F, 0x00});
  return File(0, 1, 500, {Chunk("MTrk", track)});
}

inline std::vector<Burst> Bursts() {
  return {{"resets-at-one-instant", ResetBurst()},
          {"65535-tracks-of-one-note", TracksOfOneNote()},
          {"running-status-notes", RunningStatusNotes()},
          {"resets-one-tick-apart", SpreadResets()}};
}

}  // namespace testmidi
