// What the main window's client area shows. The windowed primary surface is
// the screen, and its clipper keeps blits to the part of the client area that
// lies on it; the window itself shows its whole client area wherever it is,
// partly past a screen edge or on another monitor. So every write to the
// windowed primary also lands here, at the client area's own coordinates and
// clipped only to the client area, and this picture is what the host shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixel_buffer.h"

namespace platform {

class ClientPicture {
 public:
  // The picture at `width` x `height` in `layout`; black when first made or
  // when its size or layout changes.
  PixelBuffer& Fit(int32_t width, int32_t height, const PixelLayout& layout);
  const PixelBuffer& Pixels() const { return buffer_; }
  bool Made() const { return buffer_.bits != nullptr; }

 private:
  std::vector<uint8_t> storage_;
  PixelBuffer buffer_;
};

}  // namespace platform
