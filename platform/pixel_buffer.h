// A block of pixels in memory with its layout: what a DirectDraw surface holds
// and what a GDI device context draws into; reading and writing one pixel,
// and the rectangles of pixels both clip with.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/pixel_layout.h"

namespace platform {

struct PixelBuffer {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  PixelLayout layout;
};

// Pixels are kept lowest byte first, as the host's memory holds them.
static_assert(std::endian::native == std::endian::little);

// Reads and writes one pixel of 2, 3 or 4 bytes.
inline uint32_t LoadPixel(const uint8_t* p, uint32_t bytes) {
  if (bytes == 2) return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
  if (bytes == 3)
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void StorePixel(uint8_t* p, uint32_t bytes, uint32_t v) {
  if (bytes == 4) {
    std::memcpy(p, &v, 4);
    return;
  }
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  if (bytes == 3) p[2] = static_cast<uint8_t>(v >> 16);
}

// A rectangle of pixels, right and bottom exclusive.
struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
};

inline PixelRect Bounds(const PixelBuffer& p) { return {0, 0, p.width, p.height}; }

// What two rectangles (right and bottom exclusive: PixelRect, RECT) share.
// When they share nothing, the right and bottom edges are pulled back to the
// left and top ones, so that the result is never inverted.
template <class Rect>
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{};
  r.left = a.left > b.left ? a.left : b.left;
  r.top = a.top > b.top ? a.top : b.top;
  r.right = a.right < b.right ? a.right : b.right;
  r.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace platform
