// CircleMosaic: square blocks of one colour inside a circle.
#include <algorithm>
#include <cstring>

#include "draw/display.h"
#include "draw/pixel_effects_common.h"
#include "draw/pixel_effects.h"

namespace ktDraw {
namespace {

// The start of the block of `size` that holds `at`, blocks counted from `origin`.
int64_t BlockStart(int64_t at, int64_t origin, int64_t size) {
  int64_t offset = at - origin;
  // Rounds towards minus infinity, where plain division would round towards zero: offset -3 with
  // size 4 gives index -1, not 0.
  int64_t index = offset >= 0 ? offset / size : -((-offset + size - 1) / size);
  return origin + index * size;
}

}  // namespace

int CircleMosaic(int32_t x, int32_t y, int32_t radius, int32_t block) {
  if (radius < 0) return 1;
  const int64_t size = std::max(block, 1);
  LockedSurface back(BackBuffer());
  if (!back.Described()) return 0;
  const int64_t r = radius, originX = x - r, originY = y - r;
  // The box spans the centre and r pixels on either side, so radius 0 still covers one pixel.
  const EffectArea a = ClipEffectArea(originX, originY, 2 * r + 1, 2 * r + 1, back.Width(), back.Height());
  if (a.Empty()) return 1;
  if (!back.Lock()) return 0;
  const uint32_t bytes = back.BytesPerPixel();
  const int64_t r2 = r * r;
  // Blocks are counted from the circle's box, not from the cut area, so clipping does not shift
  // the grid. With x 10, radius 5 and block 4 the columns start at 5, 9 and 13, and the last is
  // cut to 13..15.
  for (int64_t by = BlockStart(a.top, originY, size); by < a.bottom; by += size) {
    const int64_t top = std::max<int64_t>(by, a.top), bottom = std::min<int64_t>(by + size, a.bottom);
    for (int64_t bx = BlockStart(a.left, originX, size); bx < a.right; bx += size) {
      const int64_t left = std::max<int64_t>(bx, a.left), right = std::min<int64_t>(bx + size, a.right);
      uint8_t colour[4];
      // The colour comes from the block's first pixel inside the cut area, even if that pixel lies
      // outside the circle. It is copied out first because the loop below may overwrite it.
      std::memcpy(colour, back.RowBytes(static_cast<int32_t>(top)) + left * bytes, bytes);
      for (int64_t py = top; py < bottom; ++py) {
        uint8_t* row = back.RowBytes(static_cast<int32_t>(py));
        for (int64_t px = left; px < right; ++px)
          if ((px - x) * (px - x) + (py - y) * (py - y) <= r2) std::memcpy(row + px * bytes, colour, bytes);
      }
    }
  }
  return 1;
}

}  // namespace ktDraw
