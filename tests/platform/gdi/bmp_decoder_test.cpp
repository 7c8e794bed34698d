/*
 * Checks the BMP decoder against pictures whose pixels are known another way: bitmap fixtures
 * beside their PPM sources, small bitmaps built in memory, and good files damaged on purpose.
 * Bytes go through DecodeBmp, and the tests then compare the error, the facts read from the header
 * and the pixels, which are stored top row first. Edits to a file use offsets from its start,
 * where 14 bytes of file header come before the bitmap header: 10 is the pixel offset, 18 the
 * width, 22 the height. PackedDib has no file header, so its offsets are 14 lower.
 */
#include "platform/gdi/bmp_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/test_canvas.h"

using namespace platform::gdi;
using gdi_test::FixtureBitmap;
using gdi_test::FixtureSource;
using gdi_test::ReadBytes;

namespace {

// What the writer makes of an 8-bit value in a channel of `bits` bits, read back to 8 bits.
uint32_t Quantise(uint32_t v, uint32_t bits) {
  // Nothing is lost at full depth, and the shift by 8 - bits below relies on bits being smaller
  // than 8.
  if (bits >= 8) return v;
  uint32_t max = (1u << bits) - 1;
  // Traced for 200 in 5 bits: 200 * 31 / 255 gives 24 after truncation. Rounding instead of
  // truncating would put some expected pixels one step off.
  uint32_t q = v * max / 255;  // ImageMagick truncates
  uint32_t wide = q << (8 - bits);
  // Repeats the top bits into the empty low ones so that full intensity comes back as 255. For 24
  // in 5 bits, 192 becomes 192 | 6 = 198.
  for (uint32_t filled = bits; filled < 8; filled += bits) wide |= wide >> bits;
  return wide & 0xFF;
}

// The file's bytes are freed on return, so the result has to hold its own pixels.
BmpResult DecodeFile(const std::string& name) {
  auto bytes = ReadBytes(FixtureBitmap(name));
  return DecodeBmp(bytes.data(), bytes.size());
}

// Writes little-endian whatever the machine's own order. There is no range check: b must already
// reach to at + 4.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
// 24 would run into the sign bit of an int.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A packed DIB (no file header) with a 40-byte header, then `palette` and `pixels`.
std::vector<uint8_t> PackedDib(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                               const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels) {
  // The vector starts as zeros, so header fields not set below, such as the resolution, are 0.
  std::vector<uint8_t> b(40);
  Put32(b, 0, 40);
  Put32(b, 4, static_cast<uint32_t>(width));
  Put32(b, 8, static_cast<uint32_t>(height));
  // The plane count must be 1; its high byte stays 0, as does that of the bit depth in the next
  // line.
  b[12] = 1;
  b[14] = static_cast<uint8_t>(bits);
  Put32(b, 16, compression);
  Put32(b, 20, static_cast<uint32_t>(pixels.size()));
  // The number of colours used. A palette shorter than the depth allows must be declared here,
  // since 0 stands for the full count, 256 at 8 bits.
  Put32(b, 32, static_cast<uint32_t>(palette.size()));
  for (uint32_t c : palette) {
    size_t at = b.size();
    b.resize(at + 4);
    Put32(b, at, c);
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

}  // namespace

// Pairs a bitmap with the picture it was made from and with the header facts it should show, so a
// fixture saved in the wrong form fails instead of testing another path.
struct FixtureCase {
  const char* bitmap;
  const char* source;
  uint16_t bits;
  uint32_t compression;
  uint32_t headerSize;
  uint32_t r, g, b;  // channel depths the format keeps
};

TEST(BmpDecoder, DecodesImageMagickBitmapsOfEveryForm) {
  const FixtureCase cases[] = {
      {"pal14_24", "pal14.ppm", 24, kBiRgb, 40, 8, 8, 8},
      {"pal14_4", "pal14.ppm", 4, kBiRgb, 40, 8, 8, 8},
      {"pal14_rle8", "pal14.ppm", 8, kBiRle8, 40, 8, 8, 8},
      {"pal14_core24", "pal14.ppm", 24, kBiRgb, 12, 8, 8, 8},
      {"pal14_core4", "pal14.ppm", 4, kBiRgb, 12, 8, 8, 8},
      {"pal14_v5_24", "pal14.ppm", 24, kBiRgb, 124, 8, 8, 8},
      {"pal14_565", "pal14.ppm", 16, kBiBitfields, 124, 5, 6, 5},
      {"pal14_555", "pal14.ppm", 16, kBiBitfields, 124, 5, 5, 5},
      {"pal14_32", "pal14.ppm", 32, kBiBitfields, 124, 8, 8, 8},
      {"pal14_32rgb", "pal14.ppm", 32, kBiRgb, 40, 8, 8, 8},
      {"colors20_8", "colors20.ppm", 8, kBiRgb, 40, 8, 8, 8},
      {"colors20_rle8", "colors20.ppm", 8, kBiRle8, 40, 8, 8, 8},
      {"colors20_core8", "colors20.ppm", 8, kBiRgb, 12, 8, 8, 8},
      {"mono_1", "mono.ppm", 1, kBiRgb, 40, 8, 8, 8},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.bitmap);
    gdi_test::Picture want = gdi_test::ReadPpm(FixtureSource(c.source));
    BmpResult got = DecodeFile(c.bitmap);
    ASSERT_TRUE(got.ok()) << BmpErrorText(got.error);
    // The fixture has the form it is meant to test.
    EXPECT_EQ(got.image.sourceBitsPerPixel, c.bits);
    EXPECT_EQ(got.image.compression, c.compression);
    EXPECT_EQ(got.image.headerSize, c.headerSize);
    // These are ASSERTs because the loops below index the decoded pixels by the wanted size.
    ASSERT_EQ(got.image.width, want.width);
    ASSERT_EQ(got.image.height, want.height);
    for (int32_t y = 0; y < want.height; ++y)
      for (int32_t x = 0; x < want.width; ++x) {
        uint32_t w = want.At(x, y);
        // The source is reduced to what the format can hold before comparing. For 5-6-5 that means
        // 5, 6 and 5 bits, and for depths of 8 the value passes unchanged.
        uint32_t expected = (Quantise(w >> 16, c.r) << 16) | (Quantise((w >> 8) & 0xFF, c.g) << 8) |
                            Quantise(w & 0xFF, c.b);
        // The top byte is masked off because it holds alpha in some forms and 0 in others; the
        // next test looks at it.
        ASSERT_EQ(got.image.pixels[static_cast<size_t>(y * want.width + x)] & 0xFFFFFF, expected)
            << "pixel " << x << "," << y;
      }
  }
}

// Both files have 32 bits per pixel. The one with masks gives alpha 0xFF, while the plain one must
// report no alpha and leave the top byte 0.
TEST(BmpDecoder, AlphaOnlyFromAnAlphaMask) {
  BmpResult withMask = DecodeFile("pal14_32");
  ASSERT_TRUE(withMask.ok());
  EXPECT_TRUE(withMask.image.hasAlpha);
  EXPECT_EQ(withMask.image.pixels[0] >> 24, 0xFFu);
  BmpResult plain = DecodeFile("pal14_32rgb");
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain.image.hasAlpha);
  EXPECT_EQ(plain.image.pixels[0] >> 24, 0u);
}

TEST(BmpDecoder, TopDownRowsGiveTheSamePicture) {
  auto bytes = ReadBytes(FixtureBitmap("pal14_24"));
  BmpResult bottomUp = DecodeBmp(bytes.data(), bytes.size());
  ASSERT_TRUE(bottomUp.ok());
  // Same file with a negative height and its rows in the other order.
  const uint32_t offset = Get32(bytes, 10);
  const int32_t width = static_cast<int32_t>(Get32(bytes, 18)), height = static_cast<int32_t>(Get32(bytes, 22));
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16. Whole
  // padded rows are copied below, so the padding moves along with its row.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> flipped = bytes;
  // A negative height is how a BMP says that its first stored row is the top one. Together with
  // the reversed rows it describes the same picture.
  Put32(flipped, 22, static_cast<uint32_t>(-height));
  for (int32_t r = 0; r < height; ++r)
    std::copy_n(bytes.begin() + offset + r * stride, stride, flipped.begin() + offset + (height - 1 - r) * stride);
  BmpResult topDown = DecodeBmp(flipped.data(), flipped.size());
  ASSERT_TRUE(topDown.ok());
  EXPECT_TRUE(topDown.image.topDown);
  EXPECT_EQ(topDown.image.pixels, bottomUp.image.pixels);
}

TEST(BmpDecoder, Rle4WithDeltaAndLiteralRuns) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // In the first pair, 6 is the run length and the nibbles 1 and 2 alternate. The literal needs
  // three nibbles, so the fourth is filler, and its two bytes already end on a 16-bit boundary.
  // The delta moves one pixel right and no row up, which leaves index 0 at x = 3. The last run
  // puts 3 at x = 4, and x = 5 is never written.
  const std::vector<uint8_t> data = {
      0x06, 0x12,              // bottom row: 1 2 1 2 1 2
      0x00, 0x00,              // end of line
      0x00, 0x03, 0x31, 0x20,  // literal 3 1 2
      0x00, 0x02, 0x01, 0x00,  // skip one pixel
      0x01, 0x30,              // 3
      0x00, 0x01,              // end of bitmap
  };
  auto dib = PackedDib(6, 2, 4, kBiRle4, palette, data);
  BmpResult got = DecodeBmp(dib.data(), dib.size());
  ASSERT_TRUE(got.ok()) << BmpErrorText(got.error);
  // RLE rows are coded from the bottom up, so the line coded first is found in pixels 6 to 11 and
  // the second in pixels 0 to 5.
  const uint32_t top[] = {3, 1, 2, 0, 3, 0}, bottom[] = {1, 2, 1, 2, 1, 2};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(got.image.pixels[x], palette[top[x]]) << x;
    EXPECT_EQ(got.image.pixels[6 + x], palette[bottom[x]]) << x;
  }
}

TEST(BmpDecoder, IndicesPastAShortPaletteAreBlack) {
  // Three pixels and one padding byte make the four-byte row. Index 5 has no entry in a palette of
  // two, so that pixel must come out as 0 without reading past the palette.
  auto dib = PackedDib(3, 1, 8, kBiRgb, {0x112233, 0x445566}, {0, 1, 5, 0});
  BmpResult got = DecodeBmp(dib.data(), dib.size());
  ASSERT_TRUE(got.ok()) << BmpErrorText(got.error);
  EXPECT_EQ(got.image.paletteEntries, 2u);
  EXPECT_EQ(got.image.pixels, (std::vector<uint32_t>{0x112233, 0x445566, 0x000000}));
}

// One way to spoil a good file: the function edits the file's bytes in place, and the decoder must
// then give the expected error.
struct DamageCase {
  const char* what;
  const char* bitmap;
  std::function<void(std::vector<uint8_t>&)> damage;
  BmpError expected;
};

TEST(BmpDecoder, RefusesDamagedData) {
  // The inner lambdas capture by copy, because they run long after the parameters of the outer
  // ones are gone.
  auto set32 = [](size_t at, uint32_t v) { return [=](std::vector<uint8_t>& b) { Put32(b, at, v); }; };
  auto set16 = [](size_t at, uint16_t v) {
    return [=](std::vector<uint8_t>& b) { b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8); };
  };
  // The min keeps this from growing a file that is already shorter than n.
  auto cutTo = [](size_t n) { return [=](std::vector<uint8_t>& b) { b.resize(std::min(n, b.size())); }; };
  // n must not exceed the file's size, or the unsigned subtraction would wrap to a huge length.
  auto cutBy = [](size_t n) { return [=](std::vector<uint8_t>& b) { b.resize(b.size() - n); }; };
  // Each row changes one thing, so the expected error can be put down to it. Cutting at 14 + 40 +
  // 10 leaves two and a half of the palette's four-byte entries. 16384 by 16384 comes to 268435456
  // pixels. The mask 0xF0F0 has two separate groups of bits, and 0x1F0000 lies above the 16 bits
  // of the pixel.
  const DamageCase cases[] = {
      {"empty", "pal14_24", cutTo(0), BmpError::NotBmp},
      {"header cut short", "pal14_24", cutTo(30), BmpError::Truncated},
      {"pixels cut short", "pal14_24", cutBy(1), BmpError::Truncated},
      {"palette cut short", "pal14_4", cutTo(14 + 40 + 10), BmpError::Truncated},
      {"unknown header size", "pal14_24", set32(14, 64), BmpError::UnsupportedHeader},
      {"zero width", "pal14_24", set32(18, 0), BmpError::BadDimensions},
      {"negative width", "pal14_24", set32(18, static_cast<uint32_t>(-7)), BmpError::BadDimensions},
      {"zero height", "pal14_24", set32(22, 0), BmpError::BadDimensions},
      {"two planes", "pal14_24", set16(26, 2), BmpError::BadDimensions},
      {"absurd width", "pal14_24", set32(18, 100000), BmpError::TooLarge},
      {"absurd height", "pal14_24", set32(22, 0x7FFFFFFF), BmpError::TooLarge},
      {"over the pixel budget", "pal14_24",
       [](std::vector<uint8_t>& b) { Put32(b, 18, 16384), Put32(b, 22, 16384); }, BmpError::TooLarge},
      {"7 bits per pixel", "pal14_24", set16(28, 7), BmpError::UnsupportedFormat},
      {"JPEG compression", "pal14_24", set32(30, 4), BmpError::UnsupportedFormat},
      {"RLE8 on 24 bits", "pal14_24", set32(30, kBiRle8), BmpError::UnsupportedFormat},
      {"pixel offset past the end", "pal14_24", set32(10, 100000), BmpError::BadOffset},
      {"pixel offset inside the header", "pal14_24", set32(10, 20), BmpError::BadOffset},
      {"mask with holes", "pal14_565", set32(14 + 40, 0xF0F0), BmpError::BadMasks},
      {"mask wider than the pixel", "pal14_565", set32(14 + 40, 0x1F0000), BmpError::BadMasks},
      {"top-down RLE", "colors20_rle8", set32(22, static_cast<uint32_t>(-4)), BmpError::BadDimensions},
      {"RLE literal run past the end", "colors20_rle8",
       [](std::vector<uint8_t>& b) {
         size_t at = Get32(b, 10);
         // Keeps the two bytes of the run's head and two pixels, although the head announces 200.
         b.resize(at + 4);
         b[at] = 0, b[at + 1] = 200;  // 200 literal pixels, 2 present
       },
       BmpError::BadRle},
      {"RLE delta cut short", "colors20_rle8",
       [](std::vector<uint8_t>& b) {
         size_t at = Get32(b, 10);
         // Keeps the escape 0, 2 and one further byte, where a delta needs two: right and up.
         b.resize(at + 3);
         b[at] = 0, b[at + 1] = 2;
       },
       BmpError::BadRle},
      {"RLE without its end", "colors20_rle8", cutBy(12), BmpError::BadRle},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = ReadBytes(FixtureBitmap(c.bitmap));
    // Stops here if the fixture can't be read; the damage functions index into the bytes and need
    // them present.
    ASSERT_FALSE(bytes.empty());
    c.damage(bytes);
    BmpResult got = DecodeBmp(bytes.data(), bytes.size());
    EXPECT_EQ(got.error, c.expected) << BmpErrorText(got.error);
    // A refused file must not hand over a half-decoded picture either.
    EXPECT_TRUE(got.image.pixels.empty());
  }
}

TEST(BmpDecoder, EveryPrefixOfAnUncompressedFileIsRefused) {
  for (const char* name : {"pal14_24", "pal14_4", "pal14_core4", "pal14_565", "mono_1"}) {
    SCOPED_TRACE(name);
    auto bytes = ReadBytes(FixtureBitmap(name));
    // Stops one byte short of the full file, so even the loss of the final byte must be noticed.
    // The length is passed separately, so the buffer itself is never copied or cut.
    for (size_t n = 0; n < bytes.size(); ++n) ASSERT_FALSE(DecodeBmp(bytes.data(), n).ok()) << n;
  }
}

TEST(BmpDecoder, RunsIntoTheRowPaddingAreDropped) {
  // Our own RLE8 picture, 2 x 1: a run of 4 (two pixels past the width), then
  // a literal of 3 that also runs over.
  auto dib = PackedDib(2, 2, 8, kBiRle8, {0x000000, 0xFF0000, 0x00FF00},
                       {0x04, 0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x01, 0x02, 0x00, 0x00, 0x01});
  BmpResult got = DecodeBmp(dib.data(), dib.size());
  ASSERT_TRUE(got.ok()) << BmpErrorText(got.error);
  // The run of 4 keeps two pixels of index 1 for the bottom row. The literal 2, 1, 2 keeps its
  // first two for the top row, and its filler byte must still be skipped for the end marker to be
  // found. With the top row first, that reads 2, 1, 1, 1.
  EXPECT_EQ(got.image.pixels, (std::vector<uint32_t>{0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000}));
}
