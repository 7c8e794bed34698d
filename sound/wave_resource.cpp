#include "sound/wave_resource.h"

// The program's resources are not reachable yet: no wave resource is found,
// so a sound whose file is missing is reported as such.
bool FindWaveResource(const char*, const WAVEFORMATEX** format, const uint8_t** samples, uint32_t* size) {
  *format = nullptr;
  *samples = nullptr;
  *size = 0;
  return false;
}
