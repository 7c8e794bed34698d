// 5-6-5 pixels widened for a 24-bit window and narrowed back: every value,
// through the row loops (with and without AVX2, vector and tail alike), rows
// of any width.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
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
        EXPECT_EQ(dst[static_cast<size_t>(y) * (width + 2) + x], expected)
            << "width " << width << " at " << x << ", " << y;
      }
      EXPECT_EQ(dst[static_cast<size_t>(y) * (width + 2) + width], 0xDEADBEEF) << "width " << width;
      EXPECT_EQ(dst[static_cast<size_t>(y) * (width + 2) + width + 1], 0xDEADBEEF) << "width " << width;
    }
  }
}

// Frames that change in places (runs of every length, at every offset, in
// some rows only): after each, every changed pixel is widened in the picture
// and `previous` is the frame itself. Unchanged pixels may be written again
// (the loops work in blocks), but only with their own value, and in a wide
// picture most are not written at all (the marks put there stay). Each
// row's span holds all its changed pixels, and rows without any are empty.
using WidenChanged = void (*)(const void*, ptrdiff_t, void*, ptrdiff_t, void*, ptrdiff_t, int, int, host::RowSpan*);
class Rgb565ChangedLoops : public ::testing::TestWithParam<WidenChanged> {};
INSTANTIATE_TEST_SUITE_P(Loops, Rgb565ChangedLoops,
                         ::testing::Values(&host::WidenChangedRgb565Rows, &host::WidenChangedRgb565RowsWithoutAvx2));

TEST_P(Rgb565ChangedLoops, OnlyChangedPixelsAreWidenedAndRemembered) {
  for (int width : {1, 7, 8, 9, 16, 17, 33, 300}) {
    const int height = 5;
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height), previous(frame.size());
    std::vector<uint32_t> picture(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    previous = frame;
    host::WidenRgb565Rows(frame.data(), 2 * width, picture.data(), 4 * width, width, height);
    for (int step = 0; step < 40; ++step) {
      // Change a run of `step % 20 + 1` pixels in every other row, and mark
      // every picture pixel whose frame pixel stays (a write would undo it).
      const int run = step % 20 + 1, at = (step * 7) % width;
      std::vector<bool> changed(frame.size(), false);
      for (int y = step % 2; y < height; y += 2)
        for (int x = at; x < std::min(width, at + run); ++x) {
          const size_t i = static_cast<size_t>(y) * width + x;
          frame[i] = static_cast<uint16_t>(frame[i] + 1 + step);
          changed[i] = true;
        }
      for (size_t i = 0; i < frame.size(); ++i)
        if (!changed[i]) picture[i] ^= 0x01000000;  // the top byte: no colour, yet visible to the test
      std::vector<host::RowSpan> spans(height, host::RowSpan{-1, -1});
      GetParam()(frame.data(), 2 * width, previous.data(), 2 * width, picture.data(), 4 * width, width, height,
                 spans.data());
      for (int y = 0; y < height; ++y) {
        const host::RowSpan& span = spans[static_cast<size_t>(y)];
        bool any = false;
        for (int x = 0; x < width; ++x) {
          if (!changed[static_cast<size_t>(y) * width + x]) continue;
          any = true;
          EXPECT_TRUE(span.left <= x && x < span.right) << "width " << width << ", step " << step << " at " << x;
        }
        if (!any) {
          EXPECT_EQ(span.left, span.right) << "width " << width << ", step " << step << ", row " << y;
        }
        EXPECT_TRUE(0 <= span.left && span.left <= span.right && span.right <= width);
      }
      int wrong = 0, unchanged = 0, skipped = 0;
      for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t widened = host::WidenRgb565(frame[i]);
        if (changed[i]) {
          wrong += picture[i] != widened;
        } else {
          ++unchanged;
          skipped += picture[i] == (widened ^ 0x01000000);
          wrong += picture[i] != widened && picture[i] != (widened ^ 0x01000000);
        }
        picture[i] = widened;
      }
      EXPECT_EQ(wrong, 0) << "width " << width << ", step " << step;
      if (width == 300) {
        EXPECT_GT(skipped, unchanged * 3 / 4) << "step " << step;
      }
      EXPECT_EQ(previous, frame) << "width " << width << ", step " << step;
    }
  }
}

}  // namespace

namespace {

// The copy without widening: after each frame `kept` is the frame, each
// row's span holds its changed pixels, and a row without any stays empty.
TEST(CopyChangedPixelRows, KeepsTheFrameAndSpansItsChanges) {
  for (int width : {1, 15, 16, 17, 300}) {
    const int height = 4;
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height, 0x1234), kept = frame;
    for (int step = 0; step < 12; ++step) {
      const int y = step % height, x = (step * 37) % width;
      frame[static_cast<size_t>(y) * width + x] ^= static_cast<uint16_t>(0x0101 + step);
      std::vector<host::RowSpan> spans(height, host::RowSpan{-1, -1});
      host::CopyChangedPixelRows(frame.data(), 2 * width, kept.data(), 2 * width, width, height, spans.data());
      EXPECT_EQ(kept, frame) << "width " << width << ", step " << step;
      for (int row = 0; row < height; ++row) {
        const host::RowSpan& span = spans[static_cast<size_t>(row)];
        if (row == y) {
          EXPECT_TRUE(span.left <= x && x < span.right && span.right <= width) << "width " << width;
        } else {
          EXPECT_EQ(span.left, span.right) << "width " << width << ", row " << row;
        }
      }
    }
  }
}

}  // namespace
