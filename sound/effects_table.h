// The sound-effect table's state, shared by the ktSound operations, the music
// layer (which places the synthesizer's buffer in slot 0) and tests.
#pragma once

#include <cstdint>

#include "platform/audio/dsound.h"
#include "sound/effects.h"

namespace ktSound {

struct Duplicate {
  IDirectSoundBuffer* buffer = nullptr;
  int32_t volume = 0;      // hundredths of a decibel, -10000 to 0
  uint32_t frequency = 0;  // Hz, 100 to 100000
  int32_t pan = 0;         // -10000 to 10000
  uint32_t savedPosition = 0;
};

struct Slot {
  int32_t used = 0;
  int32_t mixCount = 1;
  int32_t nextDup = 0;
  int32_t echoState = -1;  // -1 not allowed, 0 idle, n >= 1 the next echo
  uint32_t baseFrequency = 0;
  int32_t looping = 0;
  float echoTimer = 0.0f;
  int32_t echoLoops = 0;
  float echoPan = 0.0f;
  int32_t echoDirection = 1;
  char name[kNameBytes] = {};
  Duplicate dup[kMaxMix];
};

struct Table {
  int32_t available = 0;
  IDirectSound* device = nullptr;
  IDirectSoundBuffer* primary = nullptr;
  int32_t rebuilding = 0;
  Slot slot[kSlotCount];
};

// The table as other layers and tests read it; ktSound's own files change it
// through sound/records.h.
const Table& State();
// The table back to its start value (nothing available, no device, every slot
// empty); holds nothing afterwards, so release first.
void ResetState();


// Starts the device (the first steps of Init, also used by Rebuild).
int StartDevice();
// Loads into `slot` during a rebuild; the normal path picks the lowest free slot.
int LoadInto(int32_t slot, const char* name, int32_t mix);

}  // namespace ktSound
