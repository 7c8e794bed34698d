// The music layer's state, shared by its operations and tests.
#pragma once

#include <cstdint>

#include "platform/audio/dmusic.h"

namespace ktMusic {

constexpr int kMaxPorts = 16;
constexpr int kPortNameBytes = 32;

struct PortEntry {
  DMUS_PORTCAPS* caps = nullptr;  // LocalAlloc'd, zero-filled
  char name[kPortNameBytes] = {};
};

struct State {
  int32_t directMusicMode = 0;
  int32_t playing = 0;
  int32_t repeat = 1;
  int32_t portCount = -1;
  int32_t defaultPort = -1;
  int32_t slotZeroBuffer = 0;
  PortEntry ports[kMaxPorts];
  IDirectMusic* music = nullptr;
  IDirectMusicPerformance* performance = nullptr;
  IDirectMusicLoader* loader = nullptr;
  IDirectMusicPort* port = nullptr;
  IDirectMusicSegment* segment = nullptr;
  IDirectMusicSegmentState* segmentState = nullptr;
  int32_t comStarted = 0;
};

// The record as other layers and tests read it; ktMusic's own files change
// it through sound/records.h.
const State& Music();
// The record back to its start value; holds nothing afterwards, so close first.
void ResetState();
// Registers Notified and CheckEnd with the shell: Init and Play do.
void RegisterWithShell();
// Whether the music layer holds anything Close would release: COM started, a
// music object made or a port listed, or an MCI piece open.
bool Holds();

}  // namespace ktMusic
