// A block of pixels in memory with its layout: what a DirectDraw surface holds
// and what a GDI device context draws into.
#pragma once

#include <cstdint>

#include "platform/pixel_layout.h"

namespace platform {

struct PixelBuffer {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  PixelLayout layout;
};

}  // namespace platform
