// Reading a RIFF WAVE file into memory: its format record and its samples.
#pragma once

#include <cstdint>

#include "platform/audio/dsound.h"
#include "platform/audio/mmio.h"

// Reads the wave file at `path` (a full path). On success gives 0 and sets
// size, format (18 bytes plus cbSize extra bytes) and data (size bytes); both
// blocks belong to the caller, who frees them with FreeWaveBlock. On any
// failure gives 1 with all three out-values empty and nothing left allocated.
int32_t ReadWaveFile(const char* path, uint32_t* size, WAVEFORMATEX** format, uint8_t** data);

// The same read from a file already opened for reading; the file stays open.
int32_t ReadWave(HMMIO file, uint32_t* size, WAVEFORMATEX** format, uint8_t** data);

// The wave blocks' allocation: the platform's global memory, fixed, not
// zero-filled (the injected failure "GlobalAlloc" makes it fail).
void* AllocWaveBlock(uint32_t bytes);
void FreeWaveBlock(void* block);
