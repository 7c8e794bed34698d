// Small standard MIDI files built in code for the music tests: one track,
// 500 ticks per quarter note at 120 beats per minute, so one tick is one
// millisecond.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testmidi {

struct Note {
  uint32_t startMs;
  uint32_t lengthMs;
  uint8_t key = 69;
  uint8_t velocity = 110;
  uint8_t channel = 0;
};

// Appends bytes one by one (GCC 12 at -O3 warns falsely about vector::insert
// of an initializer list).
inline void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) out.push_back(b);
}

inline void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value);
  while (n--) out.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

// A piece of `lengthMs` whose end-of-track stands at lengthMs, with the given
// notes (program 0, acoustic grand piano, unless `program` says otherwise).
inline std::vector<uint8_t> Piece(uint32_t lengthMs, const std::vector<Note>& notes, uint8_t program = 0) {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events;
  events.push_back({0, {0xC0, program}});
  for (const Note& n : notes) {
    events.push_back({n.startMs, {static_cast<uint8_t>(0x90 | n.channel), n.key, n.velocity}});
    events.push_back({n.startMs + n.lengthMs, {static_cast<uint8_t>(0x80 | n.channel), n.key, 0}});
  }
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint8_t> track;
  // Tempo 500000 microseconds per quarter note.
  Append(track, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  uint32_t now = 0;
  for (const auto& [at, bytes] : events) {
    PutVarLen(track, at - now);
    now = at;
    track.insert(track.end(), bytes.begin(), bytes.end());
  }
  PutVarLen(track, lengthMs - now);
  Append(track, {0xFF, 0x2F, 0x00});

  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xF4};
  Append(file, {'M', 'T', 'r', 'k'});
  uint32_t size = static_cast<uint32_t>(track.size());
  Append(file, {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                static_cast<uint8_t>(size)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace testmidi
