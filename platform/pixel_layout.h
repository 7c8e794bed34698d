// A packed RGB pixel layout: what the hosts show and what surfaces and device
// contexts hold. Needs nothing of a host.
#pragma once

#include <cstdint>

namespace platform {

// bitsPerPixel is 16, 24 or 32.
struct PixelLayout {
  uint32_t bitsPerPixel = 16;
  uint32_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
};

inline uint32_t BytesPerPixel(const PixelLayout& layout) { return layout.bitsPerPixel / 8; }

inline PixelLayout LayoutRgb565() { return {16, 0xF800, 0x07E0, 0x001F}; }
inline PixelLayout LayoutRgb555() { return {16, 0x7C00, 0x03E0, 0x001F}; }
inline PixelLayout LayoutRgb888() { return {24, 0xFF0000, 0x00FF00, 0x0000FF}; }
inline PixelLayout LayoutXrgb8888() { return {32, 0xFF0000, 0x00FF00, 0x0000FF}; }

inline bool operator==(const PixelLayout& a, const PixelLayout& b) {
  return a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask && a.greenMask == b.greenMask &&
         a.blueMask == b.blueMask;
}

}  // namespace platform
