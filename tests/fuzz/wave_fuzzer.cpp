// libFuzzer target: ReadWaveFile's RIFF walk on arbitrary bytes, read as a
// memory file. It must never crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "platform/audio/mmio.h"
#include "sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  HMMIO file = platform::mmioOpenMemory(data, static_cast<DWORD>(size));
  uint32_t bytes = 0;
  WAVEFORMATEX* format = nullptr;
  uint8_t* samples = nullptr;
  if (ReadWave(file, &bytes, &format, &samples) == 0) {
    // Touch every byte handed back, so the sanitizers see any overrun.
    volatile uint8_t sink = 0;
    const uint8_t* f = reinterpret_cast<const uint8_t*>(format);
    for (size_t i = 0; i < sizeof(WAVEFORMATEX) + format->cbSize; ++i) sink = sink ^ f[i];
    for (uint32_t i = 0; i < bytes; ++i) sink = sink ^ samples[i];
  }
  FreeWaveBlock(format);
  FreeWaveBlock(samples);
  mmioClose(file, 0);
  return 0;
}
