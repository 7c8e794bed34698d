// Small standard MIDI files built in code for the music tests: one track,
// 500 ticks per quarter note at 120 beats per minute, so one tick is one
// millisecond; and the damaged files that must never play.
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

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Append(out, {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)});
}

// A chunk of any kind ("MTrk" for a track).
inline std::vector<uint8_t> Chunk(const char id[5], const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(id, id + 4);
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A file: its header with these fields, then the chunks as given.
inline std::vector<uint8_t> File(uint16_t format, uint16_t tracks, uint16_t division,
                                 const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  for (uint16_t v : {format, tracks, division}) Append(out, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

// A track's events from (tick, bytes) pairs, with the end of track at
// `endTick`; the first event may carry a tempo (microseconds per quarter).
inline std::vector<uint8_t> Track(std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events, uint32_t endTick) {
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint8_t> track;
  uint32_t now = 0;
  for (const auto& [at, bytes] : events) {
    PutVarLen(track, at - now);
    now = at;
    track.insert(track.end(), bytes.begin(), bytes.end());
  }
  PutVarLen(track, endTick - now);
  Append(track, {0xFF, 0x2F, 0x00});
  return track;
}

inline std::vector<uint8_t> TempoEvent(uint32_t microsecondsPerQuarter) {
  return {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsecondsPerQuarter >> 16),
          static_cast<uint8_t>(microsecondsPerQuarter >> 8), static_cast<uint8_t>(microsecondsPerQuarter)};
}

// A piece of `lengthMs` whose end-of-track stands at lengthMs, with the given
// notes (program 0, acoustic grand piano, unless `program` says otherwise).
inline std::vector<uint8_t> Piece(uint32_t lengthMs, const std::vector<Note>& notes, uint8_t program = 0) {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events;
  events.push_back({0, TempoEvent(500000)});
  events.push_back({0, {0xC0, program}});
  for (const Note& n : notes) {
    events.push_back({n.startMs, {static_cast<uint8_t>(0x90 | n.channel), n.key, n.velocity}});
    events.push_back({n.startMs + n.lengthMs, {static_cast<uint8_t>(0x80 | n.channel), n.key, 0}});
  }
  return File(0, 1, 500, {Chunk("MTrk", Track(events, lengthMs))});
}

// Files that cannot be played, each as it was met.
struct Damaged {
  const char* what;
  std::vector<uint8_t> bytes;
};
inline std::vector<Damaged> DamagedFiles() {
  std::vector<uint8_t> note = Track({{0, {0x90, 60, 100}}, {400, {0x80, 60, 0}}}, 500);
  std::vector<uint8_t> misnamed = Chunk("MTrk", note);
  misnamed[3] = 'X';
  return {
      {"more tracks declared than present", File(1, 2, 500, {Chunk("MTrk", note)})},
      {"65535 tracks declared", File(1, 65535, 500, {Chunk("MTrk", note)})},
      {"the track's id damaged", File(0, 1, 500, {misnamed})},
      {"a note and no length", File(0, 1, 500, {Chunk("MTrk", Track({{0, {0x90, 60, 100}}}, 0))})},
      {"a tempo of zero", File(0, 1, 500, {Chunk("MTrk", Track({{0, TempoEvent(0)}, {0, {0x90, 60, 100}}}, 500))})},
  };
}

}  // namespace testmidi
