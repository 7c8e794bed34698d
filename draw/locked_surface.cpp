/*
 * Cuts an effect's target area down to the clip rectangle and then to the surface's bounds, giving
 * an empty area when nothing is left.
 */
#include "draw/locked_surface.h"

#include <algorithm>

#include "draw/blit.h"

namespace ktDraw {

EffectArea ClipEffectArea(int64_t x, int64_t y, int64_t width, int64_t height, int32_t surfaceWidth,
                          int32_t surfaceHeight) {
  // The sums are 64-bit, so x + width stays exact for any 32-bit values.
  int64_t left = x, top = y, right = x + width, bottom = y + height;
  if (!ClipToClipRect(x, y, left, top, right, bottom)) return {};
  const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  const int64_t r = std::min<int64_t>(x + (right - left), surfaceWidth);
  const int64_t b = std::min<int64_t>(y + (bottom - top), surfaceHeight);
  if (r <= l || b <= t) return {};
  return {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
}

}  // namespace ktDraw
