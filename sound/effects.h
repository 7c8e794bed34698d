// ktSound: the sound-effect table on the sound device.
#pragma once

#include <cstdint>

namespace ktSound {

int Init();
void ResetSlots();
int LoadObject(const char* name, int32_t mix);
void Play(int32_t id, int32_t dup);
void Release();

}  // namespace ktSound
