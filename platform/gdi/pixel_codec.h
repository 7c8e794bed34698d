// Conversion between GDI colours (COLORREF 0x00BBGGRR) and raw pixel values
// of a packed RGB layout, and raw pixel access in a PixelBuffer.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/pixel_buffer.h"
#include "platform/win_types.h"

namespace platform::gdi {

class PixelCodec {
 public:
  explicit PixelCodec(const PixelLayout& layout);

  // Keeps each component's top bits: on 5-6-5 pure red is 0xF800, white 0xFFFF.
  uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) const {
    return PackOne(c_[0], r) | PackOne(c_[1], g) | PackOne(c_[2], b);
  }
  uint32_t FromColor(COLORREF color) const { return Pack(GetRValue(color), GetGValue(color), GetBValue(color)); }
  // Widens each component by repeating its high bits, so white reads back 0xFFFFFF.
  void Unpack(uint32_t raw, uint32_t& r, uint32_t& g, uint32_t& b) const {
    r = UnpackOne(c_[0], raw), g = UnpackOne(c_[1], raw), b = UnpackOne(c_[2], raw);
  }
  COLORREF ToColor(uint32_t raw) const;
  // Every component bit set.
  uint32_t FullMask() const { return full_; }
  uint32_t BytesPerPixel() const { return bytes_; }

 private:
  struct Component {
    uint32_t mask = 0, shift = 0, bits = 0;
    uint8_t widen[256] = {};  // component value (up to 8 bits) to 0..255
  };
  static uint32_t PackOne(const Component& c, uint32_t v) {
    v &= 0xFF;
    uint32_t part = c.bits >= 8 ? v << (c.bits - 8) : v >> (8 - c.bits);
    return (part << c.shift) & c.mask;
  }
  static uint32_t UnpackOne(const Component& c, uint32_t raw) {
    uint32_t value = (raw & c.mask) >> c.shift;
    return c.bits > 8 ? value >> (c.bits - 8) : c.widen[value & 0xFF];
  }
  Component c_[3];
  uint32_t full_ = 0;
  uint32_t bytes_ = 2;
};

// A shared codec for the layout (codecs hold lookup tables; build them once).
const PixelCodec& CodecFor(const PixelLayout& layout);

inline bool UsableBuffer(const PixelBuffer& p) {
  uint32_t bpp = p.layout.bitsPerPixel;
  return p.bits && p.width > 0 && p.height > 0 && (bpp == 16 || bpp == 24 || bpp == 32) &&
         static_cast<int64_t>(p.pitch) >= static_cast<int64_t>(p.width) * (bpp / 8);
}

inline uint8_t* PixelAddress(const PixelBuffer& p, int32_t x, int32_t y) {
  return p.bits + static_cast<ptrdiff_t>(y) * p.pitch + static_cast<ptrdiff_t>(x) * (p.layout.bitsPerPixel / 8);
}

inline uint32_t LoadRaw(const uint8_t* at, uint32_t bytes) {
  if (bytes == 2) return static_cast<uint32_t>(at[0] | (at[1] << 8));
  if (bytes == 3) return static_cast<uint32_t>(at[0] | (at[1] << 8) | (at[2] << 16));
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

inline void StoreRaw(uint8_t* at, uint32_t bytes, uint32_t raw) {
  if (bytes == 2) {
    at[0] = static_cast<uint8_t>(raw);
    at[1] = static_cast<uint8_t>(raw >> 8);
  } else if (bytes == 3) {
    at[0] = static_cast<uint8_t>(raw);
    at[1] = static_cast<uint8_t>(raw >> 8);
    at[2] = static_cast<uint8_t>(raw >> 16);
  } else {
    std::memcpy(at, &raw, 4);
  }
}

// A rectangle of pixels, right and bottom exclusive.
struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
};
inline PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
          a.bottom < b.bottom ? a.bottom : b.bottom};
}
inline PixelRect Bounds(const PixelBuffer& p) { return {0, 0, p.width, p.height}; }

}  // namespace platform::gdi
