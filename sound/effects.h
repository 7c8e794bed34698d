// ktSound: the sound-effect table on the sound device. 70 slots, each one
// wave loaded into 1 to 10 identical buffers (its duplicates); plays rotate
// through the duplicates. A dup argument >= 0 names a duplicate; -1 (and any
// other negative value) means the next one in rotation for plays and every
// duplicate for stop, pause and the controls; -2 also starts the echo on
// plays and means the next duplicate in rotation for the controls. Ids
// outside 0..69 and duplicates at or past the mix count do nothing.
#pragma once

#include <cstdint>

namespace ktSound {

constexpr int kSlotCount = 70;
constexpr int kMaxMix = 10;
constexpr int kNameBytes = 31;

int Init();
void ResetSlots();
int LoadObject(const char* name, int32_t mix);
void Play(int32_t id, int32_t dup);
void Release();

void PlayLoop(int32_t id, int32_t dup);
void Stop(int32_t id, int32_t dup);
void Pause(int32_t id, int32_t dup);
void ChangeVolume(int32_t id, int32_t decibels, int32_t dup);
void PutVolume(int32_t id, int32_t decibels, int32_t dup);
void ResetVolume(int32_t id, int32_t dup);
void ChangePan(int32_t id, int32_t units, int32_t dup);
void PutPan(int32_t id, int32_t units, int32_t dup);
void ResetPan(int32_t id, int32_t dup);
void PanLeft(int32_t id, int32_t dup);
void PanRight(int32_t id, int32_t dup);
void ChangeFrequency(int32_t id, int32_t hundreds, int32_t dup);
void PutFrequency(int32_t id, int32_t hundreds, int32_t dup);
void ResetFrequency(int32_t id, int32_t dup);
void Echo(int32_t id, int32_t intervalMs, int32_t repeats, int32_t stepDecibels);
void EchoSweep(int32_t id, int32_t intervalMs, int32_t repeats, int32_t stepDecibels, float sweepSpeed);
void FreeObject(int32_t id);
void Rebuild();
void PlayFile(const char* name);

}  // namespace ktSound
