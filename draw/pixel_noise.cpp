// Noise and Noise3: random values added to the component levels.
#include <algorithm>

#include "draw/display.h"
#include "draw/pixel_effects.h"
#include "draw/pixel_effects_common.h"
#include "draw/pixels16.h"

namespace ktDraw {
namespace {

// At shift 5 a noise value of 1 already adds 32, so any value but 0 drives the level to 31; larger
// shifts would change nothing.
int32_t ShiftOf(int32_t shift) { return std::clamp(shift, 0, 5); }

int NoiseWith(bool valuePerComponent, int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue, int32_t x, int32_t y,
              int32_t width, int32_t height) {
  LockedSurface back(BackBuffer());
  EffectArea a;
  // Only -1 means the area is locked and ready; 0 and 1 are already the effect's final result.
  if (int ready = PrepareSixteenBit(back, x, y, width, height, a); ready >= 0) return ready;
  const int32_t sr = ShiftOf(shiftRed), sg = ShiftOf(shiftGreen), sb = ShiftOf(shiftBlue);
  // Only the upper end needs a clamp, as neither the level nor the noise is negative. Level 28
  // with noise 2 and shift 1 gives 32, stored as 31.
  auto add = [](int32_t level, int32_t noise, int32_t shift) { return std::min(level + (noise << shift), 31); };
  for (int32_t row = a.top; row < a.bottom; ++row) {
    uint16_t* p = back.Row(row);
    for (int32_t col = a.left; col < a.right; ++col) {
      Levels l = LevelsOf(p[col]);
      // Red takes this value in both modes. Noise uses one value per pixel, while Noise3 draws two
      // more, green before blue, and so moves the shared noise position three times as far.
      const int32_t n = NextNoise();
      l.red = add(l.red, n, sr);
      l.green = add(l.green, valuePerComponent ? NextNoise() : n, sg);
      l.blue = add(l.blue, valuePerComponent ? NextNoise() : n, sb);
      p[col] = PixelOfLevels(l);
    }
  }
  return 1;
}

}  // namespace

int Noise(int32_t shift, int32_t x, int32_t y, int32_t width, int32_t height) {
  return NoiseWith(false, shift, shift, shift, x, y, width, height);
}

int Noise3(int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue, int32_t x, int32_t y, int32_t width,
           int32_t height) {
  return NoiseWith(true, shiftRed, shiftGreen, shiftBlue, x, y, width, height);
}

}  // namespace ktDraw
