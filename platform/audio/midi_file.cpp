#include "platform/audio/midi_file.h"

#include <algorithm>
#include <map>
#include <vector>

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
  void Skip(uint32_t bytes) {
    if (bytes > left) {
      ok = false;
      left = 0;
      return;
    }
    p += bytes;
    left -= bytes;
  }
};

// Walks one track: its end tick, and its tempo changes into `tempos`.
bool WalkTrack(Reader r, uint64_t& endTick, std::map<uint64_t, uint32_t>& tempos) {
  uint64_t tick = 0;
  uint32_t status = 0;
  while (r.left > 0) {
    tick += r.VarLen();
    uint32_t b = r.Byte();
    if (!r.ok) return false;
    if (b == 0xFF) {
      uint32_t type = r.Byte();
      uint32_t length = r.VarLen();
      if (!r.ok) return false;
      if (type == 0x2F) {
        endTick = tick;
        return true;
      }
      if (type == 0x51 && length == 3) {
        uint32_t tempo = r.Big(3);
        if (!r.ok) return false;
        if (tempo > 0) tempos[tick] = tempo;
      } else {
        r.Skip(length);
      }
    } else if (b == 0xF0 || b == 0xF7) {
      r.Skip(r.VarLen());
    } else {
      uint32_t first;
      if (b & 0x80) {
        status = b;
        first = r.Byte();
      } else {
        if (!status) return false;
        first = b;
      }
      (void)first;
      uint32_t kind = status & 0xF0;
      if (kind != 0xC0 && kind != 0xD0) r.Byte();
    }
    if (!r.ok) return false;
  }
  endTick = tick;  // no end-of-track event: the last event ends it
  return true;
}

}  // namespace

bool MidiFileLength(const uint8_t* data, size_t size, uint64_t* microseconds) {
  *microseconds = 0;
  Reader r{data, size};
  if (r.Big(4) != 0x4D546864) return false;  // "MThd"
  uint32_t headerSize = r.Big(4);
  if (!r.ok || headerSize < 6) return false;
  uint32_t format = r.Big(2);
  uint32_t tracks = r.Big(2);
  uint32_t division = r.Big(2);
  r.Skip(headerSize - 6);
  if (!r.ok || format > 2 || tracks == 0 || division == 0) return false;

  std::map<uint64_t, uint32_t> tempos;
  uint64_t endTick = 0;
  uint32_t found = 0;
  while (found < tracks && r.left >= 8) {
    uint32_t id = r.Big(4);
    uint32_t length = r.Big(4);
    if (!r.ok || length > r.left) return false;
    if (id == 0x4D54726B) {  // "MTrk"
      uint64_t trackEnd = 0;
      if (!WalkTrack(Reader{r.p, length}, trackEnd, tempos)) return false;
      endTick = std::max(endTick, trackEnd);
      ++found;
    }
    r.Skip(length);
  }
  if (found == 0) return false;

  if (division & 0x8000) {
    // Time code: frames per second times ticks per frame.
    uint32_t fps = 256 - (division >> 8);
    uint32_t perFrame = division & 0xFF;
    if (fps == 0 || perFrame == 0) return false;
    *microseconds = endTick * 1000000 / (uint64_t{fps} * perFrame);
    return true;
  }
  uint64_t us = 0, at = 0;
  uint32_t tempo = 500000;
  for (const auto& [tick, value] : tempos) {
    if (tick >= endTick) break;
    us += (tick - at) * tempo / division;
    at = tick;
    tempo = value;
  }
  us += (endTick - at) * tempo / division;
  *microseconds = us;
  return true;
}

}  // namespace platform::audio
