// What the pixel effects share: the rectangle of an effect cut to the
// ClipRect and the back buffer, the back buffer made ready for the 16-bit
// effects, and the random values drawn from NoiseTable.
#pragma once

#include <cstdint>

#include "draw/locked_surface.h"

namespace ktDraw {

struct EffectArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// (x, y, width, height) cut as the copies cut their destination, then to a
// width x height surface.
EffectArea ClipEffectArea(int64_t x, int64_t y, int64_t width, int64_t height, int32_t surfaceWidth,
                          int32_t surfaceHeight);

// Locks `back` for an effect on (x, y, width, height) that reads the 16-bit
// tables: 0 when the tables are not ready for this display, the surface is
// not 16-bit or it cannot be locked, 1 when the rectangle is cut away, -1
// when `area` is ready to be rewritten.
int PrepareSixteenBit(LockedSurface& back, int32_t x, int32_t y, int32_t width, int32_t height, EffectArea& area);

// The next value of NoiseTable (0, 1 or 2) at the running position.
uint8_t NextNoise();

}  // namespace ktDraw
