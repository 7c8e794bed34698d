// ktMusic: MIDI music through DirectMusic or the MCI sequencer.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktMusic {

int Init();
void Play(const char* name, int32_t repeat);
void Stop();
void EndOfPiece();
void Close();

// State that the shell's end-of-piece checks read.
int32_t Playing();
int32_t Repeat();
int32_t DirectMusicMode();
// IDirectMusicPerformance::IsPlaying with the current segment and its state.
HRESULT IsSegmentPlaying();

}  // namespace ktMusic
