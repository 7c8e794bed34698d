// The wave resources of the program: a complete RIFF WAVE image with the
// canonical 44-byte header, stored under the sound's name.
#pragma once

#include <cstdint>

#include "platform/audio/dsound.h"

// Finds the resource `name` of type "WAVE", else of type RT_RCDATA (10).
// On success `format` points at byte 20 of the image, `size` is the 32-bit
// field at byte 40 and `samples` points at byte 44; the resource owns them.
bool FindWaveResource(const char* name, const WAVEFORMATEX** format, const uint8_t** samples, uint32_t* size);
