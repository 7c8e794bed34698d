/*
 * Finds a wave image in the running program's resources and hands out pointers into it without
 * copying. The header is read at fixed offsets, not searched chunk by chunk.
 */
#include "sound/wave_resource.h"

#include "platform/resources.h"
#include "platform/window.h"

namespace {

constexpr uint32_t kHeaderSize = 44;
// The RIFF header takes 12 bytes and the format chunk's own header 8, which puts the format at 20.
constexpr uint32_t kFormatOffset = 20;
constexpr uint32_t kSizeOffset = 40;

uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool FindWaveResource(const char* name, const WAVEFORMATEX** format, const uint8_t** samples, uint32_t* size) {
  *format = nullptr;
  *samples = nullptr;
  *size = 0;
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, "WAVE");
  if (!found) found = FindResourceA(module, name, RT_RCDATA);
  if (!found) return false;
  const auto* image = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  const DWORD total = SizeofResource(module, found);
  // This check must precede the subtraction below, which would wrap for a shorter image. A total
  // of 1044 allows at most 1000 sample bytes.
  if (!image || total < kHeaderSize) return false;
  const uint32_t samplesSize = Read32(image + kSizeOffset);
  // The sample size comes from the image itself: it must not reach past it.
  if (samplesSize > total - kHeaderSize) return false;
  *format = reinterpret_cast<const WAVEFORMATEX*>(image + kFormatOffset);
  *samples = image + kHeaderSize;
  *size = samplesSize;
  return true;
}
