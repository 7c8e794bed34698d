// Test pixels: a PixelBuffer inside a larger block whose margins hold a
// known byte, so a write outside the buffer shows up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"

namespace gdi_test {

// Gives drawing code a pixel area with guard bytes on every side, and gives tests the means to
// inspect what was drawn. The constructor lays out one block and points a PixelBuffer into it. A
// test hands Pixels() to the code that draws, then reads the result through Raw, on which the
// counts and the bounding box rest, while GuardsIntact scans the bytes around the pixels. The free
// functions load files and build fixture paths, and share no state with the canvas.
class TestCanvas {
 public:
  // A stray write shows only if its byte differs from this value.
  static constexpr uint8_t kGuard = 0xA5;
  static constexpr int32_t kMargin = 64;  // bytes before and after each row and the block

  TestCanvas(int32_t width, int32_t height, platform::PixelLayout layout) {
    const int32_t bpp = static_cast<int32_t>(layout.bitsPerPixel / 8);
    // The two margins make the pitch wider than the pixels: 10 pixels of 4 bytes give 40 + 128 =
    // 168, so code that takes the row size for the pitch lands in guard bytes.
    pitch_ = width * bpp + 2 * kMargin;
    block_.assign(static_cast<size_t>(pitch_) * (height + 2) + 2 * kMargin, kGuard);
    // Skips the block's margin, one whole guard row and the first row's left margin. The two extra
    // rows in the size above leave as much guard after the last pixel as before the first, pitch +
    // 128 bytes.
    buffer_.bits = block_.data() + kMargin + pitch_ + kMargin;
    buffer_.width = width;
    buffer_.height = height;
    buffer_.pitch = pitch_;
    buffer_.layout = layout;
    // Writes the pixels only, through SetRaw, so it must follow the set-up of buffer_ and pitch_.
    Fill(0);
  }

  const platform::PixelBuffer& Pixels() const { return buffer_; }
  uint32_t BytesPerPixel() const { return buffer_.layout.bitsPerPixel / 8; }

  // Joins the pixel's bytes lowest first, whatever the channel masks. The coordinates must lie
  // inside the buffer.
  uint32_t Raw(int32_t x, int32_t y) const {
    const uint8_t* p = buffer_.bits + static_cast<ptrdiff_t>(y) * pitch_ + x * BytesPerPixel();
    uint32_t v = 0;
    for (uint32_t i = 0; i < BytesPerPixel(); ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }
  // Bytes of `raw` beyond the pixel size are dropped: at 16 bits 0x12345678 reads back as 0x5678.
  void SetRaw(int32_t x, int32_t y, uint32_t raw) {
    uint8_t* p = buffer_.bits + static_cast<ptrdiff_t>(y) * pitch_ + x * BytesPerPixel();
    for (uint32_t i = 0; i < BytesPerPixel(); ++i) p[i] = static_cast<uint8_t>(raw >> (8 * i));
  }
  void Fill(uint32_t raw) {
    for (int32_t y = 0; y < buffer_.height; ++y)
      for (int32_t x = 0; x < buffer_.width; ++x) SetRaw(x, y, raw);
  }
  // Every byte outside the pixels still holds the guard value.
  bool GuardsIntact() const {
    const uint8_t* first = buffer_.bits;
    const int32_t rowBytes = buffer_.width * static_cast<int32_t>(BytesPerPixel());
    for (size_t i = 0; i < block_.size(); ++i) {
      ptrdiff_t offset = static_cast<ptrdiff_t>(i) - (first - block_.data());
      // The test for a negative offset comes first, so the remainder is a true column within the
      // row.
      bool inside = offset >= 0 && offset < static_cast<ptrdiff_t>(pitch_) * buffer_.height &&
                    offset % pitch_ < rowBytes;
      if (!inside && block_[i] != kGuard) return false;
    }
    return true;
  }
  // Pixels whose value differs from `raw`.
  int CountNot(uint32_t raw) const {
    // The whole pixel is compared, so at 32 bits a byte outside the colour masks counts too.
    int n = 0;
    for (int32_t y = 0; y < buffer_.height; ++y)
      for (int32_t x = 0; x < buffer_.width; ++x) n += Raw(x, y) != raw;
    return n;
  }
  int Count(uint32_t raw) const { return buffer_.width * buffer_.height - CountNot(raw); }
  // Bounding box of the pixels differing from `raw` (right/bottom exclusive);
  // false when there are none.
  bool InkBox(uint32_t raw, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
    left = top = INT32_MAX;
    right = bottom = INT32_MIN;
    for (int32_t y = 0; y < buffer_.height; ++y)
      for (int32_t x = 0; x < buffer_.width; ++x)
        if (Raw(x, y) != raw) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    // One differing pixel at (3, 4) gives 3, 4, 4, 5; with none, the outputs keep their extreme
    // starting values.
    return right != INT32_MIN;
  }

 private:
  // buffer_.bits points into this block, so it must not be resized after construction.
  std::vector<uint8_t> block_;
  platform::PixelBuffer buffer_;
  int32_t pitch_ = 0;
};

// A file that cannot be opened gives an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A plain-text PPM (P3) as 0x00RRGGBB pixels, rows top-down.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
// Samples are packed unscaled, so the file's maximum must be 255, and its header may hold no
// comment lines. A missing file gives a 0 x 0 picture.
inline Picture ReadPpm(const std::string& path) {
  std::ifstream in(path);
  std::string magic;
  int maxValue = 0;
  Picture p;
  in >> magic >> p.width >> p.height >> maxValue;
  for (int i = 0; i < p.width * p.height; ++i) {
    uint32_t r, g, b;
    in >> r >> g >> b;
    p.pixels.push_back((r << 16) | (g << 8) | b);
  }
  return p;
}

// Here `name` includes the extension; FixtureBitmap adds its own.
inline std::string FixtureSource(const std::string& name) {
  return std::string(QUILLON_SOURCE_DIR) + "/tests/platform/gdi/fixtures/" + name;
}
inline std::string FixtureBitmap(const std::string& name) {
  return std::string(QUILLON_TEST_DATA_DIR) + "/" + name + ".bmp";
}

}  // namespace gdi_test
