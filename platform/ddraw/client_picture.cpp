#include "platform/ddraw/client_picture.h"

#include <cstddef>

namespace platform {

PixelBuffer& ClientPicture::Fit(int32_t width, int32_t height, const PixelLayout& layout) {
  if (Made() && buffer_.width == width && buffer_.height == height && buffer_.layout == layout) return buffer_;
  buffer_.width = width;
  buffer_.height = height;
  buffer_.layout = layout;
  buffer_.pitch = (width * static_cast<int32_t>(BytesPerPixel(layout)) + 15) & ~15;
  // Slack after the last row, as for surfaces: vector loads of a row stay inside.
  storage_.assign(static_cast<size_t>(buffer_.pitch) * static_cast<size_t>(height) + 32, 0);
  buffer_.bits = storage_.data();
  return buffer_;
}

}  // namespace platform
