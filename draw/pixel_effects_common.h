// What the 16-bit pixel effects share: the back buffer made ready and the
// random values drawn from NoiseTable.
#pragma once

#include <cstdint>

#include "draw/locked_surface.h"

namespace ktDraw {

// Locks `back` for a 16-bit effect on (x, y, width, height): 0 when it is
// not 16-bit or cannot be locked, 1 when the rectangle is cut away, -1 when
// `area` is ready to be rewritten.
int PrepareSixteenBit(LockedSurface& back, int32_t x, int32_t y, int32_t width, int32_t height, EffectArea& area);

// The next value of NoiseTable (0, 1 or 2) at the running position.
uint8_t NextNoise();

}  // namespace ktDraw
