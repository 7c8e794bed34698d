#include "platform/gdi/pixel_codec.h"

#include <bit>

namespace platform::gdi {

PixelCodec::PixelCodec(const PixelLayout& layout) {
  const uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
  for (int i = 0; i < 3; ++i) {
    uint32_t m = masks[i];
    if (m == 0) continue;
    c_[i].mask = m;
    c_[i].shift = static_cast<uint32_t>(std::countr_zero(m));
    c_[i].bits = static_cast<uint32_t>(std::popcount(m));
    full_ |= m;
  }
  bytes_ = layout.bitsPerPixel / 8;
}

uint32_t PixelCodec::Pack(uint32_t r, uint32_t g, uint32_t b) const {
  const uint32_t v[3] = {r & 0xFF, g & 0xFF, b & 0xFF};
  uint32_t raw = 0;
  for (int i = 0; i < 3; ++i) {
    const Component& c = c_[i];
    if (!c.mask) continue;
    uint32_t part = c.bits >= 8 ? v[i] << (c.bits - 8) : v[i] >> (8 - c.bits);
    raw |= (part << c.shift) & c.mask;
  }
  return raw;
}

void PixelCodec::Unpack(uint32_t raw, uint32_t& r, uint32_t& g, uint32_t& b) const {
  uint32_t out[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const Component& c = c_[i];
    if (!c.mask) continue;
    uint32_t value = (raw & c.mask) >> c.shift;
    if (c.bits >= 8) {
      out[i] = value >> (c.bits - 8);
    } else {
      uint32_t wide = value << (8 - c.bits);
      for (uint32_t filled = c.bits; filled < 8; filled += c.bits) wide |= wide >> c.bits;
      out[i] = wide & 0xFF;
    }
  }
  r = out[0], g = out[1], b = out[2];
}

COLORREF PixelCodec::ToColor(uint32_t raw) const {
  uint32_t r, g, b;
  Unpack(raw, r, g, b);
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

}  // namespace platform::gdi
