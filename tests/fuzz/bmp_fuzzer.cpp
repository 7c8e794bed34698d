// libFuzzer target: any bytes into the BMP decoder. A decoded picture must
// hold exactly width x height pixels within the limits.
#include <cstdlib>

#include "platform/gdi/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::gdi::BmpLimits limits;
  limits.maxPixels = 4 * 1024 * 1024;  // keeps each run quick
  platform::gdi::BmpResult result = platform::gdi::DecodeBmp(data, size, limits);
  if (result.ok()) {
    const auto& image = result.image;
    if (image.width <= 0 || image.height <= 0 || image.width > limits.maxWidth || image.height > limits.maxHeight ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
      std::abort();
  } else if (!result.image.pixels.empty()) {
    std::abort();
  }
  return 0;
}
