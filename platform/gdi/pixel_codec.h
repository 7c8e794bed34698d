// Conversion between GDI colours (COLORREF 0x00BBGGRR) and raw pixel values
// of a packed RGB layout, and the address of a pixel in a PixelBuffer.
#pragma once

#include <cstdint>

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

}  // namespace platform::gdi
