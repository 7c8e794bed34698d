/*
 * Thins a score in place, one run of equal timestamps at a time. DropMootEvents first finds the
 * run's last system reset, then walks the run again and decides for each event whether it stays,
 * while KeyStates remembers what the kept events did to each key. Runs are formed from neighbours
 * only, so the events must already be in time order.
 */
#include "platform/audio/midi_instants.h"

#include <array>

namespace platform::audio {
namespace {

bool IsChannelMessage(const MidiEvent& e) { return e.status >= 0x80 && e.status <= 0xEF; }
bool IsNoteOn(const MidiEvent& e) { return (e.status & 0xF0) == 0x90 && e.data2 != 0; }
bool IsNoteOff(const MidiEvent& e) {
  return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data2 == 0);
}

// Per key (channel × 128 + key), what the events kept at the current instant
// left it: touched at this instant or not, and then released or struck.
class KeyStates {
 public:
  // Raising the counter makes all stamps stale at once, so the 2048 entries need no clearing. The
  // first instant is 1, which no zero-initialised stamp matches.
  void NextInstant() {
    ++instant_;
    afterReset_ = false;
  }
  void Reset() { afterReset_ = true; }
  void Strike(int key) { Set(key, false); }
  void Release(int key) { Set(key, true); }
  // Known to sound nothing now: a note-off would release nothing.
  bool Silent(int key) const { return stamp_[key] == instant_ ? released_[key] : afterReset_; }

 private:
  void Set(int key, bool released) {
    stamp_[key] = instant_;
    released_[key] = released;
  }
  std::array<uint64_t, 16 * 128> stamp_{};
  std::array<bool, 16 * 128> released_{};
  uint64_t instant_ = 0;
  bool afterReset_ = false;
};

}  // namespace

bool IsSystemReset(const uint8_t* m, uint32_t length) {
  return length >= 4 && m[0] == 0x7E && (m[1] == 0x7F || m[1] == 0x00) && m[2] == 0x09 &&
         (m[3] == 0x01 || m[3] == 0x03);
}

void DropMootEvents(MidiScore& score) {
  std::vector<MidiEvent>& events = score.events;
  auto isReset = [&](const MidiEvent& e) {
    return e.status == 0xF0 && IsSystemReset(score.sysex.data() + e.sysexOffset, e.sysexLength);
  };
  KeyStates keys;
  size_t out = 0;
  for (size_t begin = 0; begin < events.size();) {
    size_t end = begin;
    size_t lastReset = SIZE_MAX;
    while (end < events.size() && events[end].microseconds == events[begin].microseconds) {
      if (isReset(events[end])) lastReset = end;
      ++end;
    }
    keys.NextInstant();
    int struck = 0;
    for (size_t i = begin; i < end; ++i) {
      const MidiEvent& e = events[i];
      bool keep = true;
      if (lastReset != SIZE_MAX && i < lastReset) {
        keep = !IsChannelMessage(e) && !isReset(e);
      } else if (i == lastReset) {
        keys.Reset();
      } else if (IsNoteOn(e)) {
        // With 300 note-ons after the last reset, 256 stay. A dropped one does not strike its key,
        // so a later note-off is judged without it.
        keep = struck < kPolyphony;
        if (keep) {
          ++struck;
          keys.Strike((e.status & 0x0F) * 128 + e.data1);
        }
      } else if (IsNoteOff(e)) {
        int key = (e.status & 0x0F) * 128 + e.data1;
        keep = !keys.Silent(key);
        keys.Release(key);
      }
      // The write index never passes the read index, so no unread event is overwritten.
      if (keep) events[out++] = e;
    }
    begin = end;
  }
  events.resize(out);
}

}  // namespace platform::audio
