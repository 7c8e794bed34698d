/*
 * Turns the channel masks of a packed RGB layout into shifts, bit counts and widening tables,
 * which the header's inline functions use to convert pixels. CodecFor builds a codec at the first
 * request for a layout and hands out the same one afterwards.
 */
#include "platform/gdi/pixel_codec.h"

#include <bit>
#include <memory>
#include <utility>
#include <vector>

namespace platform::gdi {

PixelCodec::PixelCodec(const PixelLayout& layout) {
  const uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
  for (int i = 0; i < 3; ++i) {
    uint32_t m = masks[i];
    // An absent channel keeps zero bits; letting it through would make the filling loop below run
    // forever.
    if (m == 0) continue;
    c_[i].mask = m;
    c_[i].shift = static_cast<uint32_t>(std::countr_zero(m));
    c_[i].bits = static_cast<uint32_t>(std::popcount(m));
    full_ |= m;
    if (c_[i].bits <= 8) {
      const uint32_t bits = c_[i].bits;
      for (uint32_t v = 0; v < (1u << bits); ++v) {
        // With 5 bits, 10110 becomes 10110000 and then 10110101, or 181.
        uint32_t wide = v << (8 - bits);
        for (uint32_t filled = bits; filled < 8; filled += bits) wide |= wide >> bits;
        c_[i].widen[v] = static_cast<uint8_t>(wide);
      }
    }
  }
  bytes_ = layout.bitsPerPixel / 8;
}

COLORREF PixelCodec::ToColor(uint32_t raw) const {
  uint32_t r, g, b;
  Unpack(raw, r, g, b);
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

const PixelCodec& CodecFor(const PixelLayout& layout) {
  // Codecs are held by pointer, so returned references survive growth of the vector.
  static auto* codecs = new std::vector<std::pair<PixelLayout, std::unique_ptr<PixelCodec>>>;
  for (const auto& [known, codec] : *codecs)
    if (known == layout) return *codec;
  codecs->emplace_back(layout, std::make_unique<PixelCodec>(layout));
  return *codecs->back().second;
}

}  // namespace platform::gdi
