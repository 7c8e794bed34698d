// 5-6-5 pixels widened for a 24-bit window and narrowed back: every value,
// through the row loops (with and without AVX2, vector and tail alike), rows
// of any width.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/host/rgb565_expansion.h"

namespace {

TEST(Rgb565Expansion, KnownValuesWidenAsExpected) {
  struct Case {
    uint16_t rgb565;
    uint32_t wide;
  };
  const Case cases[] = {
      {0x0000, 0xFF000000}, {0xFFFF, 0xFFFFFFFF}, {0xF800, 0xFFFF0000}, {0x07E0, 0xFF00FF00},
      {0x001F, 0xFF0000FF}, {0x0841, 0xFF080808}, {0x8410, 0xFF848284}, {0x7BEF, 0xFF7B7D7B},
  };
  for (const Case& c : cases) EXPECT_EQ(host::WidenRgb565(c.rgb565), c.wide) << std::hex << c.rgb565;
}

using WidenRows = void (*)(const void*, ptrdiff_t, void*, ptrdiff_t, int, int);
class Rgb565RowLoops : public ::testing::TestWithParam<WidenRows> {};
INSTANTIATE_TEST_SUITE_P(Loops, Rgb565RowLoops,
                         ::testing::Values(&host::WidenRgb565Rows, &host::WidenRgb565RowsWithoutAvx2));

TEST_P(Rgb565RowLoops, EveryValueWidensInRowsAsAloneAndNarrowsBack) {
  // All 65536 values as 256 rows of 256, the rows padded apart.
  constexpr int kW = 256, kH = 256, kSrcPitch = 2 * kW + 6, kDstPitch = 4 * kW + 12;
  std::vector<uint8_t> src(static_cast<size_t>(kSrcPitch) * kH, 0);
  for (int i = 0; i < 65536; ++i) {
    const uint16_t v = static_cast<uint16_t>(i);
    std::memcpy(&src[static_cast<size_t>(i / kW) * kSrcPitch + 2 * (i % kW)], &v, 2);
  }
  std::vector<uint8_t> wide(static_cast<size_t>(kDstPitch) * kH, 0);
  GetParam()(src.data(), kSrcPitch, wide.data(), kDstPitch, kW, kH);
  std::vector<uint8_t> back(src.size(), 0);
  host::NarrowToRgb565Rows(wide.data(), kDstPitch, back.data(), kSrcPitch, kW, kH);
  int wrong = 0, notBack = 0;
  for (int i = 0; i < 65536; ++i) {
    uint32_t w;
    uint16_t b;
    std::memcpy(&w, &wide[static_cast<size_t>(i / kW) * kDstPitch + 4 * (i % kW)], 4);
    std::memcpy(&b, &back[static_cast<size_t>(i / kW) * kSrcPitch + 2 * (i % kW)], 2);
    wrong += w != host::WidenRgb565(static_cast<uint16_t>(i));
    notBack += b != i || host::NarrowToRgb565(host::WidenRgb565(static_cast<uint16_t>(i))) != i;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(notBack, 0);
}

TEST_P(Rgb565RowLoops, RowsOfAnyWidthStopAtTheirLastPixel) {
  for (int width = 1; width <= 35; ++width) {
    std::vector<uint16_t> src(static_cast<size_t>(width) * 2);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(0x1234 + 977 * i);
    // Two rows, each with two guard pixels after it.
    const int dstPitch = 4 * (width + 2);
    std::vector<uint32_t> dst(static_cast<size_t>(width + 2) * 2, 0xDEADBEEF);
    GetParam()(src.data(), 2 * width, dst.data(), dstPitch, width, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t expected = host::WidenRgb565(src[static_cast<size_t>(y) * width + x]);
        EXPECT_EQ(dst[static_cast<size_t>(y) * (width + 2) + x], expected) << "width " << width << " at " << x << ", " << y;
      }
      EXPECT_EQ(dst[static_cast<size_t>(y) * (width + 2) + width], 0xDEADBEEF) << "width " << width;
      EXPECT_EQ(dst[static_cast<size_t>(y) * (width + 2) + width + 1], 0xDEADBEEF) << "width " << width;
    }
  }
}

}  // namespace
