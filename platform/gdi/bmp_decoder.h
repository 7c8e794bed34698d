// Decoding of BMP data (a whole .bmp file or a packed DIB as bitmap resources
// hold it) into 32-bit pixels. A pure function of its input: no state, no I/O,
// so damaged or hostile data can be fed to it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

enum class BmpError {
  None,
  Truncated,          // the data ends before a header, palette or the pixels
  NotBmp,             // neither "BM" nor a known DIB header size
  UnsupportedHeader,  // an info-header size other than 12, 40, 52, 56, 108, 124
  BadDimensions,      // width or height zero, negative width, top-down RLE, planes != 1
  TooLarge,           // beyond the size caps of BmpLimits
  UnsupportedFormat,  // bit count or compression we do not decode
  BadOffset,          // the pixel offset points into the headers or past the end
  BadMasks,           // BI_BITFIELDS masks that are not contiguous or do not fit the pixel
  BadRle,             // a run-length stream that ends early
};

const char* BmpErrorText(BmpError error);

struct BmpLimits {
  int32_t maxWidth = 16384;
  int32_t maxHeight = 16384;
  uint64_t maxPixels = uint64_t{64} * 1024 * 1024;
};

// Compression values as the info header stores them.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

struct DecodedBmp {
  int32_t width = 0;
  int32_t height = 0;
  // Rows top-down, each pixel 0xAARRGGBB; alpha is 0 unless hasAlpha.
  std::vector<uint32_t> pixels;
  bool hasAlpha = false;
  // What the data held, for callers that report it and for tests.
  uint16_t sourceBitsPerPixel = 0;
  uint32_t compression = kBiRgb;
  uint32_t headerSize = 0;
  bool topDown = false;
  uint32_t paletteEntries = 0;
};

struct BmpResult {
  BmpError error = BmpError::None;
  DecodedBmp image;
  bool ok() const { return error == BmpError::None; }
};

BmpResult DecodeBmp(const uint8_t* data, size_t size, const BmpLimits& limits = {});

}  // namespace platform::gdi
