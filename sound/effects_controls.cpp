// ktSound: the per-duplicate volume, pan and frequency controls.
#include <algorithm>

#include "sound/effects_table.h"
#include "sound/records.h"

namespace ktSound {
namespace {

// Runs `apply` on the duplicates that `dup` names (see effects.h).
template <class Apply>
void ForDuplicates(int32_t id, int32_t dup, Apply apply) {
  Slot* s = SlotFor(id);
  // The slot's used flag is not tested: on an empty slot the stored values still change, and the
  // setters skip the missing buffer.
  if (!TableRecord().available || !s) return;
  if (dup >= 0) {
    if (dup < s->mixCount) apply(*s, s->dup[dup]);
  } else if (dup == -2) {
    // Picks the duplicate that the next rotating play will use and does not advance the rotation.
    // EchoStep relies on this to set volume and pan just before it starts that duplicate.
    if (s->nextDup < s->mixCount) apply(*s, s->dup[s->nextDup]);
  } else {
    for (int32_t j = 0; j < s->mixCount; ++j) apply(*s, s->dup[j]);
  }
}

// Takes 64 bits so that callers can multiply and add before limiting: 30000000 units times 100 is
// 3000000000, too large for int32_t.
int32_t Clamp(int64_t v, int64_t low, int64_t high) { return static_cast<int32_t>(std::clamp(v, low, high)); }

// The limited value is stored even without a buffer, since LoadInto applies the stored values to
// the new buffers during a rebuild.
void SetVolumeTo(Duplicate& d, int64_t volume) {
  d.volume = Clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  if (d.buffer) d.buffer->SetVolume(d.volume);
}

void SetPanTo(Duplicate& d, int64_t pan) {
  d.pan = Clamp(pan, DSBPAN_LEFT, DSBPAN_RIGHT);
  if (d.buffer) d.buffer->SetPan(d.pan);
}

void SetFrequencyTo(Duplicate& d, int64_t frequency) {
  // The lower limit is positive, so a large negative change cannot wrap in the unsigned cast.
  d.frequency = static_cast<uint32_t>(Clamp(frequency, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX));
  if (d.buffer) d.buffer->SetFrequency(d.frequency);
}

}  // namespace

void ChangeVolume(int32_t id, int32_t decibels, int32_t dup) {
  // Works from the stored, already limited volume, so steps need not cancel out: from -100, +3
  // stops at 0 and -3 then gives -300.
  ForDuplicates(id, dup, [&](Slot&, Duplicate& d) { SetVolumeTo(d, d.volume + int64_t{decibels} * 100); });
}

void PutVolume(int32_t id, int32_t decibels, int32_t dup) {
  ForDuplicates(id, dup, [&](Slot&, Duplicate& d) { SetVolumeTo(d, int64_t{decibels} * 100); });
}

void ResetVolume(int32_t id, int32_t dup) {
  ForDuplicates(id, dup, [](Slot&, Duplicate& d) { SetVolumeTo(d, 0); });
}

void ChangePan(int32_t id, int32_t units, int32_t dup) {
  ForDuplicates(id, dup, [&](Slot&, Duplicate& d) { SetPanTo(d, d.pan + int64_t{units} * 100); });
}

void PutPan(int32_t id, int32_t units, int32_t dup) {
  ForDuplicates(id, dup, [&](Slot&, Duplicate& d) { SetPanTo(d, int64_t{units} * 100); });
}

void ResetPan(int32_t id, int32_t dup) {
  ForDuplicates(id, dup, [](Slot&, Duplicate& d) { SetPanTo(d, 0); });
}

void PanLeft(int32_t id, int32_t dup) {
  ForDuplicates(id, dup, [](Slot&, Duplicate& d) { SetPanTo(d, DSBPAN_LEFT); });
}

void PanRight(int32_t id, int32_t dup) {
  ForDuplicates(id, dup, [](Slot&, Duplicate& d) { SetPanTo(d, DSBPAN_RIGHT); });
}

void ChangeFrequency(int32_t id, int32_t hundreds, int32_t dup) {
  ForDuplicates(id, dup, [&](Slot&, Duplicate& d) { SetFrequencyTo(d, int64_t{d.frequency} + int64_t{hundreds} * 100); });
}

void PutFrequency(int32_t id, int32_t hundreds, int32_t dup) {
  // An offset from the rate the wave was loaded with, not an absolute rate: base 22050 with
  // hundreds -20 gives 20050 Hz.
  ForDuplicates(id, dup,
                [&](Slot& s, Duplicate& d) { SetFrequencyTo(d, int64_t{s.baseFrequency} + int64_t{hundreds} * 100); });
}

void ResetFrequency(int32_t id, int32_t dup) {
  ForDuplicates(id, dup, [](Slot& s, Duplicate& d) { SetFrequencyTo(d, s.baseFrequency); });
}

}  // namespace ktSound
