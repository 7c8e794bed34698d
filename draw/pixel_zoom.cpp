// Zoom2 and Zoom4: a rectangle of the back buffer magnified through the
// Buffer sprite and copied back with PutSolid.
#include <algorithm>
#include <cstring>

#include "draw/blit.h"
#include "draw/display.h"
#include "draw/locked_surface.h"
#include "draw/objects.h"
#include "draw/pixel_effects.h"

namespace ktDraw {
namespace {

constexpr DrawObjectId kBufferSprite = 0;

int Zoom(int32_t factor, int32_t x, int32_t y, int32_t width, int32_t height, int32_t dotted) {
  LockedSurface back(BackBuffer()), buffer(ObjectSurface(kBufferSprite));
  if (!back.Described() || !buffer.Described() || back.Bits() != buffer.Bits()) return 0;
  // The source cut to the back buffer, and to what fits the Buffer sprite
  // once magnified.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  int64_t right = std::min<int64_t>(int64_t{x} + width, back.Width());
  int64_t bottom = std::min<int64_t>(int64_t{y} + height, back.Height());
  right = std::min<int64_t>(right, left + buffer.Width() / factor);
  bottom = std::min<int64_t>(bottom, top + buffer.Height() / factor);
  if (right <= left || bottom <= top) return 1;
  if (!back.Lock() || !buffer.Lock()) return 0;
  const uint32_t bytes = back.BytesPerPixel();
  const int32_t blockWidth = dotted ? 1 : factor;
  for (int64_t sy = top; sy < bottom; ++sy) {
    const uint8_t* from = back.RowBytes(static_cast<int32_t>(sy)) + left * bytes;
    for (int32_t j = 0; j < blockWidth; ++j) {
      uint8_t* to = buffer.RowBytes(static_cast<int32_t>((sy - top) * factor + j));
      for (int64_t sx = 0; sx < right - left; ++sx)
        for (int32_t i = 0; i < blockWidth; ++i)
          std::memcpy(to + (sx * factor + i) * bytes, from + sx * bytes, bytes);
    }
  }
  back.Unlock();
  buffer.Unlock();
  // Where the rectangle's cut-off top-left part would have ended.
  const int64_t outX = x + (left - x) * factor, outY = y + (top - y) * factor;
  PutSolid(static_cast<int32_t>(outX), static_cast<int32_t>(outY), kBufferSprite, 0, 0,
           static_cast<int32_t>((right - left) * factor), static_cast<int32_t>((bottom - top) * factor));
  return 1;
}

}  // namespace

int Zoom2(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dotted) {
  return Zoom(2, x, y, width, height, dotted);
}

int Zoom4(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dotted) {
  return Zoom(4, x, y, width, height, dotted);
}

}  // namespace ktDraw
