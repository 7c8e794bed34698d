// ktSound: the device's start, release and rebuild, the slot reset, unloading
// and the direct file player.
#include <cstring>

#include "app/shell.h"
#include "platform/com_release.h"
#include "sound/effects_table.h"
#include "sound/records.h"

namespace ktSound {

Table& TableRecord() {
  static Table table;
  return table;
}

const Table& State() { return TableRecord(); }

void ResetState() { TableRecord() = Table{}; }

Slot* SlotFor(int32_t id) { return id >= 0 && id < kSlotCount ? &TableRecord().slot[id] : nullptr; }

int StartDevice() {
  Table& t = TableRecord();
  IDirectSound* device = nullptr;
  if (DirectSoundCreate(nullptr, &device, nullptr) != S_OK || !device) {
    t.available = 0;
    t.device = nullptr;
    return 0;
  }
  t.device = device;
  device->SetCooperativeLevel(Shell.MainWindow, DSSCL_NORMAL);
  // Size and format stay zero because DirectSound does not accept them in the description of a
  // primary buffer.
  DSBUFFERDESC desc{};
  desc.dwSize = DSBUFFERDESC_SIZE;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  t.primary = nullptr;
  device->CreateSoundBuffer(&desc, &t.primary, nullptr);
  t.rebuilding = 0;
  // Pointers are dropped, not released, so the buffers must be released beforehand. Volume, pan
  // and frequency stay for LoadInto to reapply.
  for (Slot& s : t.slot)
    for (Duplicate& d : s.dup) d.buffer = nullptr;
  t.available = 1;
  return 1;
}

int Init() { return StartDevice(); }

void ResetSlots() {
  for (Slot& s : TableRecord().slot) {
    // A volume of 0 is full volume, not silence. Buffer pointers are left alone here.
    for (Duplicate& d : s.dup) d.volume = 0, d.frequency = 0, d.pan = 0;
    s.echoState = -1;
    s.baseFrequency = 0;
    s.nextDup = 0;
    s.mixCount = 1;
    s.used = 0;
    s.name[0] = '\0';
  }
}

// The available flag, the used flags, names, mix counts and settings all survive, which is what
// lets a following Rebuild run and find the objects to reload.
void Release() {
  Table& t = TableRecord();
  if (!t.available) return;
  for (Slot& s : t.slot) {
    if (!s.used) continue;
    for (int j = 0; j < s.mixCount; ++j) {
      Duplicate& d = s.dup[j];
      if (!d.buffer) continue;
      d.buffer->Stop();
      platform::ReleaseAndClear(d.buffer);
    }
  }
  platform::ReleaseAndClear(t.primary);
  platform::ReleaseAndClear(t.device);
}

void FreeObject(int32_t id) {
  Slot* s = SlotFor(id);
  if (!TableRecord().available || !s || !s->used) return;
  s->name[0] = '\0';
  s->used = 0;
  s->baseFrequency = 0;
  for (int j = 0; j < s->mixCount; ++j) {
    Duplicate& d = s->dup[j];
    d.volume = 0, d.frequency = 0, d.pan = 0;
    if (d.buffer) d.buffer->Stop();
    platform::ReleaseAndClear(d.buffer);
  }
  // Lowered only after the loop: an object with 4 duplicates would otherwise keep three buffers
  // unreleased.
  s->mixCount = 1;
}

void Rebuild() {
  Table& t = TableRecord();
  if (!t.available) return;
  if (!StartDevice()) return;
  // Set after StartDevice, which clears it. While it is set, LoadInto keeps the slot index it is
  // given instead of searching for a free one, and restores the stored settings instead of
  // resetting them.
  t.rebuilding = 1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    Slot& s = t.slot[i];
    // Only objects loaded by name can be reloaded; the synthesizer's buffer
    // in slot 0 belongs to the music layer.
    if (s.used && s.name[0] != '\0' && std::strcmp(s.name, "DirectMusic") != 0) LoadInto(i, s.name, s.mixCount);
  }
  t.rebuilding = 0;
}

void PlayFile(const char* name) {
  Release();
  // SND_SYNC blocks until the file has finished, so the device stays released for the whole
  // playback. Reloaded objects do not resume playing.
  sndPlaySoundA(name, SND_SYNC);
  Rebuild();
}

}  // namespace ktSound
