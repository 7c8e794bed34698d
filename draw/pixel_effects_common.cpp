#include "draw/pixel_effects_common.h"

#include "draw/lookup_tables.h"
#include "draw/pixel_effects.h"

namespace ktDraw {

PixelEffectsState PixelEffects;

void ResetPixelEffects() { PixelEffects = PixelEffectsState{}; }

int PrepareSixteenBit(LockedSurface& back, int32_t x, int32_t y, int32_t width, int32_t height, EffectArea& area) {
  if (!back.Described() || back.Bits() != 16) return 0;
  area = ClipEffectArea(x, y, width, height, back.Width(), back.Height());
  if (area.Empty()) return 1;
  return back.Lock() ? -1 : 0;
}

uint8_t NextNoise() {
  int32_t& at = PixelEffects.noisePosition;
  if (at < 0 || at >= 10000) at = 0;
  const uint8_t n = NoiseTable[at];
  at = (at + 1) % 10000;
  return n;
}

}  // namespace ktDraw
