// One-pixel lines: the pixels of the line from (x0, y0) towards (x1, y1),
// without the last one, one per step along the longer axis. Each pixel is
// computed on its own (no running error term), so only the pixels inside
// `area` are visited however far the ends lie, and they are the same pixels
// the whole line would have drawn.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/gdi/pixel_codec.h"

namespace platform::gdi {

namespace detail {
// floor(a / b) for b > 0.
inline int64_t FloorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<int64_t>(q);
}
}  // namespace detail

template <class Visit>
void ForEachThinLinePixel(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const PixelRect& area, Visit visit) {
  if (area.Empty()) return;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t minorDelta = xMajor ? dy : dx;
  const int64_t direction = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t lowMajor = xMajor ? area.left : area.top, highMajor = xMajor ? area.right : area.bottom;
  const int64_t lowMinor = xMajor ? area.top : area.left, highMinor = xMajor ? area.bottom : area.right;
  // Steps i whose major coordinate major0 + i * direction lies in [lowMajor, highMajor).
  int64_t first = direction > 0 ? lowMajor - major0 : major0 - highMajor + 1;
  int64_t last = direction > 0 ? highMajor - major0 : major0 - lowMajor + 1;  // exclusive
  if (first < 0) first = 0;
  if (last > steps) last = steps;
  for (int64_t i = first; i < last; ++i) {
    // The minor coordinate rounded to the nearest pixel, halves upward.
    const int64_t minor = minor0 + detail::FloorDiv(__int128{2} * i * minorDelta + steps, __int128{2} * steps);
    if (minor < lowMinor || minor >= highMinor) continue;
    const int64_t major = major0 + i * direction;
    if (xMajor)
      visit(static_cast<int32_t>(major), static_cast<int32_t>(minor));
    else
      visit(static_cast<int32_t>(minor), static_cast<int32_t>(major));
  }
}

}  // namespace platform::gdi
