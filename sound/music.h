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

// What the shell's steps call (registered with it by Init): MM_MCINOTIFY's
// wParam, which ends an MCI piece that has stopped; and the frame step's
// check, which once MusicPollTime is reached asks the performance and stops
// a single DirectMusic piece that has ended.
void Notified(WPARAM wParam);
void CheckEnd();

// The layer's state as the end checks read it.
int32_t Playing();
int32_t Repeat();
int32_t DirectMusicMode();
// IDirectMusicPerformance::IsPlaying with the current segment and its state.
HRESULT IsSegmentPlaying();

// Opens listed port `port` (-1: the default port) for the performance;
// channels, rateCode (8, 11, 22, 44 or a rate in Hz) and bits describe the
// synthesizer's output format when the port does not give one.
int Port(int32_t port, int32_t channels, int32_t rateCode, int32_t bits);

// Controls of the synthesizer's buffer (sound object 0, duplicate 0); they
// do nothing unless the default port renders into that buffer.
void ChangeVolume(int32_t decibels);
void PutVolume(int32_t decibels);
void ResetVolume();
void ChangePan(int32_t units);
void PutPan(int32_t units);
void ResetPan();
void PanLeft();
void PanRight();
void ChangeFrequency(int32_t hundreds);
void PutFrequency(int32_t hundreds);
void ResetFrequency();

}  // namespace ktMusic
