#include "platform/audio/midi_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/midi_instants.h"
#include "platform/regular_file.h"

namespace platform::audio {
namespace {

struct Reader {
  const uint8_t* p;
  size_t left;
  bool ok = true;

  uint32_t Byte() {
    if (left == 0) {
      ok = false;
      return 0;
    }
    --left;
    return *p++;
  }
  uint32_t Big(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | Byte();
    return v;
  }
  uint32_t VarLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  const uint8_t* Take(uint32_t bytes) {
    if (bytes > left) {
      ok = false;
      left = 0;
      return nullptr;
    }
    const uint8_t* at = p;
    p += bytes;
    left -= bytes;
    return at;
  }
};

// An event while the tracks are read: its time in ticks.
struct TickEvent {
  uint64_t tick;
  MidiEvent event;
};

struct Tempo {
  uint64_t tick;
  uint32_t microsecondsPerQuarter;
};

// Bytes of data that follow a channel message's status.
int DataBytes(uint32_t status) {
  uint32_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one track's events into `events` and its tempo changes into
// `tempos`; `endTick` is its end of track (or its last event). Gives the
// reason when the track is damaged.
const char* ReadTrack(Reader r, std::vector<TickEvent>& events, std::vector<Tempo>& tempos, std::vector<uint8_t>& sysex,
                      uint64_t& endTick) {
  uint64_t tick = 0;
  uint32_t status = 0;
  while (r.left > 0) {
    tick += r.VarLen();
    uint32_t b = r.Byte();
    if (!r.ok) return "a track event is cut short";
    if (b == 0xFF) {
      uint32_t type = r.Byte();
      uint32_t length = r.VarLen();
      const uint8_t* body = r.Take(length);
      if (!r.ok) return "a track event is cut short";
      if (type == 0x2F) {
        endTick = tick;
        return nullptr;  // whatever follows the end of track is ignored
      }
      if (type == 0x51) {
        if (length != 3) return "a tempo event is damaged";
        uint32_t tempo = (uint32_t{body[0]} << 16) | (uint32_t{body[1]} << 8) | body[2];
        if (tempo == 0) return "it sets a tempo of zero";
        tempos.push_back({tick, tempo});
      }
      continue;
    }
    if (b == 0xF0 || b == 0xF7) {
      uint32_t length = r.VarLen();
      const uint8_t* body = r.Take(length);
      if (!r.ok) return "a track event is cut short";
      // A system exclusive message goes to the synthesizer without its
      // closing F7; an F7 escape (raw bytes) is not played.
      if (b == 0xF0) {
        uint32_t n = length > 0 && body[length - 1] == 0xF7 ? length - 1 : length;
        if (sysex.size() + n > UINT32_MAX) return "a track event is cut short";
        MidiEvent e{0, 0xF0, 0, 0, static_cast<uint32_t>(sysex.size()), n};
        sysex.insert(sysex.end(), body, body + n);
        events.push_back({tick, e});
      }
      continue;
    }
    uint32_t first;
    if (b & 0x80) {
      if (b > 0xEF) return "it holds a system real-time or common message";
      status = b;
      first = r.Byte();
    } else {
      if (!status) return "running status comes before any status";
      first = b;
    }
    uint32_t second = DataBytes(status) == 2 ? r.Byte() : 0;
    if (!r.ok) return "a track event is cut short";
    if ((first | second) & 0x80) return "a data byte has its top bit set";
    events.push_back({tick, MidiEvent{0, static_cast<uint8_t>(status), static_cast<uint8_t>(first),
                                      static_cast<uint8_t>(second), 0, 0}});
  }
  endTick = tick;  // no end-of-track event: the last event ends it
  return nullptr;
}

using Wide = unsigned __int128;

// Converts ticks to microseconds through the tempo map (ticks per quarter
// note) or the frame rate (time code).
class Clock {
 public:
  Clock(uint32_t division, std::vector<Tempo> tempos) {
    if (division & 0x8000) {
      // Frames per second (the high byte, negated) times ticks per frame;
      // 29 stands for 29.97 drop-frame time code.
      int fps = 256 - static_cast<int>(division >> 8);
      uint64_t perFrame = division & 0xFF;
      ticksPerSecondNum_ = (fps == 29 ? 30000 : uint64_t(fps) * 1000) * perFrame;
      ticksPerSecondDen_ = fps == 29 ? 1001 : 1000;
      timeCode_ = true;
      return;
    }
    division_ = division;
    std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    // Segments of constant tempo, each with the time at its start.
    segments_.push_back({0, 500000, 0});
    for (const Tempo& t : tempos) {
      Segment& last = segments_.back();
      Wide at = last.startUs + Wide(t.tick - last.tick) * last.tempo / division_;
      if (t.tick == last.tick) {
        last.tempo = t.microsecondsPerQuarter;  // the later event at one tick wins
        continue;
      }
      segments_.push_back({t.tick, t.microsecondsPerQuarter, at});
    }
  }

  static bool ValidDivision(uint32_t division) {
    if (!(division & 0x8000)) return division != 0;
    int fps = 256 - static_cast<int>(division >> 8);
    return (fps == 24 || fps == 25 || fps == 29 || fps == 30) && (division & 0xFF) != 0;
  }

  // Kept within 128 bits: ticks below 2^64, tempos below 2^24.
  Wide Microseconds(uint64_t tick) {
    if (timeCode_) return Wide(tick) * 1000000 * ticksPerSecondDen_ / ticksPerSecondNum_;
    while (next_ + 1 < segments_.size() && segments_[next_ + 1].tick <= tick) ++next_;
    while (next_ > 0 && segments_[next_].tick > tick) --next_;
    const Segment& s = segments_[next_];
    return s.startUs + Wide(tick - s.tick) * s.tempo / division_;
  }

 private:
  struct Segment {
    uint64_t tick;
    uint32_t tempo;
    Wide startUs;
  };
  bool timeCode_ = false;
  uint64_t ticksPerSecondNum_ = 1, ticksPerSecondDen_ = 1;
  uint32_t division_ = 1;
  std::vector<Segment> segments_;
  size_t next_ = 0;
};

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool ReadMidiScore(const uint8_t* data, size_t size, MidiScore& score, std::string* why) {
  score = MidiScore{};
  Reader r{data, size};
  if (r.Big(4) != 0x4D546864 || !r.ok) return Refuse(why, "it is not a standard MIDI file");  // "MThd"
  uint32_t headerSize = r.Big(4);
  if (!r.ok || headerSize < 6) return Refuse(why, "its header is damaged");
  uint32_t format = r.Big(2);
  uint32_t tracks = r.Big(2);
  uint32_t division = r.Big(2);
  r.Take(headerSize - 6);
  if (!r.ok || format > 2 || tracks == 0) return Refuse(why, "its header is damaged");
  if (!Clock::ValidDivision(division)) return Refuse(why, "its time division is not one that can be played");

  std::vector<TickEvent> events;
  std::vector<Tempo> tempos;
  uint64_t endTick = 0;
  uint32_t found = 0;
  while (found < tracks && r.left >= 8) {
    uint32_t id = r.Big(4);
    uint32_t length = r.Big(4);
    const uint8_t* body = r.Take(length);
    if (!r.ok) return Refuse(why, "a chunk runs past the end of the file");
    if (id != 0x4D54726B) continue;  // not "MTrk": another kind of chunk, skipped
    uint64_t trackEnd = 0;
    if (const char* damage = ReadTrack(Reader{body, length}, events, tempos, score.sysex, trackEnd))
      return Refuse(why, damage);
    endTick = std::max(endTick, trackEnd);
    ++found;
  }
  if (found < tracks) return Refuse(why, "it holds fewer tracks than its header declares");

  // Time code ignores the tempo events.
  Clock clock(division, (division & 0x8000) ? std::vector<Tempo>{} : std::move(tempos));
  Wide length = clock.Microseconds(endTick);
  if (length == 0) return Refuse(why, "it lasts no time at all");
  if (length > kMaxPieceMicroseconds) return Refuse(why, "it is far too long");
  score.lengthMicroseconds = static_cast<uint64_t>(length);

  std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
  score.events.reserve(events.size());
  for (TickEvent& e : events) {
    e.event.microseconds = static_cast<uint64_t>(clock.Microseconds(e.tick));
    score.events.push_back(e.event);
  }
  DropMootEvents(score);
  return true;
}

std::shared_ptr<const MidiScore> LoadMidiFile(const std::string& path, bool* missing) {
  std::vector<uint8_t> bytes;
  std::string reason;
  auto score = std::make_shared<MidiScore>();
  ReadResult read = ReadRegularFile(path, kMaxMidiFileBytes, bytes, &reason);
  if (read == ReadResult::Ok && ReadMidiScore(bytes.data(), bytes.size(), *score, &reason)) return score;
  if (read != ReadResult::Missing) std::fprintf(stderr, "quillon: %s is not played: %s\n", path.c_str(), reason.c_str());
  if (missing) *missing = read == ReadResult::Missing;
  return nullptr;
}

}  // namespace platform::audio
