// A block of pixels in memory with its layout: what a DirectDraw surface holds
// and what a GDI device context draws into.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

namespace platform {

using PixelLayout = host::PixelLayout;

struct PixelBuffer {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  PixelLayout layout;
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
