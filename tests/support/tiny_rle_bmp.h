// A run-length BMP file of a few dozen bytes that declares any size: its one
// "end of bitmap" command leaves every pixel the first palette colour, green.
// Small files that claim huge pictures are what the loaders must bound.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> TinyRleBmp(int32_t width, int32_t height) {
  std::vector<uint8_t> b(14 + 40 + 8 + 2);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;     // planes
  b[28] = 8;     // bits per pixel
  put32(30, 1);  // BI_RLE8
  put32(46, 2);  // two palette entries
  put32(58, 0x00FF00);
  b[63] = 1;  // the pixels: 0, 1 ends the bitmap
  put32(2, static_cast<uint32_t>(b.size()));
  return b;
}

}  // namespace testsupport
