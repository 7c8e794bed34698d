// Software pixel effects on the back buffer: what each leaves, where it stops
// and what it does on a display without the 16-bit tables.
#include <algorithm>

#include "draw/lookup_tables.h"
#include "draw/pixel_effects.h"
#include "tests/draw/display_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using drawtest::DisplayTest;

// A 5-6-5 pixel from 5-bit levels (green at the top of its 6 bits).
constexpr uint32_t Levels565(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 6) | b; }
uint32_t Pattern(int x, int y) { return 1 + static_cast<uint32_t>((x * 31 + y * 977) % 65000); }

class PixelEffectsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
    ktDraw::ClearScreen();
  }
  void SetBack(int x, int y, uint32_t v) { drawtest::SetPixelOf(ktDraw::BackBuffer(), x, y, v); }
  void FillBack(const std::function<uint32_t(int, int)>& f) { drawtest::FillSurface(ktDraw::BackBuffer(), f); }
  static void SetNoise(uint8_t value) {
    auto& noise = testsupport::Writable(ktDraw::Tables).NoiseTable;  // a table Screen fills at random
    std::fill(std::begin(noise), std::end(noise), value);
  }
};

TEST_F(PixelEffectsTest, BlurAveragesTheFourNeighboursAsTheyWere) {
  SetBack(50, 50, 0xFFFF);
  SetBack(40, 40, 0xFFFF);  // the rectangle's corner: outside neighbours count as itself
  SetBack(39, 40, 0xFFFF);  // outside the rectangle
  ASSERT_EQ(ktDraw::Blur(40, 40, 20, 20), 1);
  const uint32_t quarter = Levels565(7, 7, 7);
  EXPECT_EQ(Back(50, 50), 0u);
  for (auto [x, y] : {std::pair{49, 50}, {51, 50}, {50, 49}, {50, 51}}) EXPECT_EQ(Back(x, y), quarter);
  EXPECT_EQ(Back(49, 49), 0u);
  EXPECT_EQ(Back(40, 40), Levels565(15, 15, 15));
  EXPECT_EQ(Back(39, 40), 0xFFFFu);
  SetBack(50, 50, 0xFFFF);
  ktDraw::BlurFade(1, 0, 1, 40, 40, 20, 20);
  EXPECT_EQ(Back(51, 50), Levels565(6, 7, 6));
}

TEST_F(PixelEffectsTest, SmokeMovesEveryRowUpCopiedOrAveragedAsTheNoiseTableSays) {
  FillBack(Pattern);
  SetNoise(0);  // every pixel copied
  ASSERT_EQ(ktDraw::Smoke(10, 20, 30, 10), 1);
  for (int y = 20; y < 29; ++y) EXPECT_EQ(Back(15, y), Pattern(15, y + 1)) << y;
  EXPECT_EQ(Back(15, 29), Pattern(15, 29));  // the bottom row stays
  EXPECT_EQ(Back(15, 19), Pattern(15, 19));
  EXPECT_EQ(Back(40, 25), Pattern(40, 25));

  ktDraw::ClearScreen();
  SetBack(20, 25, 0xFFFF);
  SetNoise(1);  // every pixel averaged
  ktDraw::SmokeFade(0, 1, 0, 10, 20, 30, 10);
  EXPECT_EQ(Back(20, 24), 0u);  // the white pixel's place one row up: its own neighbours are black
  EXPECT_EQ(Back(19, 24), Levels565(7, 6, 7));
  EXPECT_EQ(Back(20, 23), Levels565(7, 6, 7));
  EXPECT_EQ(ktDraw::PixelEffects.noisePosition, 2 * 30 * 9);  // one value per pixel moved
}

TEST_F(PixelEffectsTest, ZoomMagnifiesThroughTheBufferSprite) {
  struct Case {
    const char* name;
    int factor, x, y, w, h, dotted;
    int sx, sy;  // a source pixel, and where its block lands
    int outX, outY;
  };
  const Case cases[] = {
      {"2", 2, 10, 10, 20, 15, 0, 12, 13, 14, 16},
      {"4 cut to the Buffer sprite", 4, 0, 0, 300, 400, 0, 74, 99, 296, 396},
      {"2 from left of the screen", 2, -10, 0, 40, 10, 0, 0, 5, 10, 10},
      {"2 dotted", 2, 10, 10, 20, 15, 1, 12, 13, 14, 16},
  };
  const uint32_t marker = 0x1234;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillBack(Pattern);
    drawtest::FillSurface(ktDraw::ObjectSurface(0), [&](int, int) { return marker; });
    ASSERT_EQ(c.factor == 2 ? ktDraw::Zoom2(c.x, c.y, c.w, c.h, c.dotted) : ktDraw::Zoom4(c.x, c.y, c.w, c.h, c.dotted),
              1);
    const uint32_t source = Pattern(c.sx, c.sy);
    EXPECT_EQ(Back(c.outX, c.outY), source);
    EXPECT_EQ(Back(c.outX + c.factor - 1, c.outY + c.factor - 1), c.dotted ? marker : source);
  }
  // Only the pixels inside the ClipRect change.
  FillBack(Pattern);
  ktDraw::SetClip(0, 0, 30, 30);
  ktDraw::Zoom2(10, 10, 20, 20, 0);
  EXPECT_EQ(Back(29, 29), Pattern(19, 19));
  EXPECT_EQ(Back(30, 30), Pattern(30, 30));
}

TEST_F(PixelEffectsTest, CircleMosaicPaintsBlocksWithTheirFirstPixelInsideTheCircle) {
  FillBack(Pattern);
  ASSERT_EQ(ktDraw::CircleMosaic(100, 100, 20, 4), 1);
  EXPECT_EQ(Back(100, 100), Pattern(100, 100));  // blocks counted from (80, 80)
  EXPECT_EQ(Back(103, 102), Pattern(100, 100));
  EXPECT_EQ(Back(104, 102), Pattern(104, 100));
  EXPECT_EQ(Back(97, 98), Pattern(96, 96));
  EXPECT_EQ(Back(81, 81), Pattern(81, 81));  // outside the circle
  // At the screen's corner the blocks start at the first pixel on the screen.
  ASSERT_EQ(ktDraw::CircleMosaic(0, 0, 10, 8), 1);
  EXPECT_EQ(Back(5, 5), Pattern(0, 0));
  FillBack(Pattern);
  ktDraw::CircleMosaic(150, 150, 30, 0);  // a block of 1 changes nothing
  EXPECT_EQ(Back(150, 150), Pattern(150, 150));
  EXPECT_EQ(Back(151, 151), Pattern(151, 151));
}

TEST_F(PixelEffectsTest, NoiseAddsShiftedValuesClampedTo31) {
  SetNoise(2);
  SetBack(5, 5, 0xFFFF);
  ASSERT_EQ(ktDraw::Noise(1, 0, 0, 10, 10), 1);
  EXPECT_EQ(Back(5, 5), Levels565(31, 31, 31));
  EXPECT_EQ(Back(6, 5), Levels565(4, 4, 4));
  EXPECT_EQ(Back(10, 5), 0u);
  ktDraw::ClearScreen();
  ktDraw::Noise3(0, 1, 9, 0, 0, 10, 10);  // a shift of 9 counts as 5
  EXPECT_EQ(Back(6, 5), Levels565(2, 4, 31));
}

TEST_F(PixelEffectsTest, OnlyTheMovingEffectsRunWithoutTheSixteenBitTables) {
  CloseLayers();
  Start(platform::LayoutXrgb8888());
  FillBack(Pattern);
  EXPECT_EQ(ktDraw::Smoke(0, 0, 50, 50), 0);
  EXPECT_EQ(ktDraw::SmokeFade(1, 1, 1, 0, 0, 50, 50), 0);
  EXPECT_EQ(ktDraw::Blur(0, 0, 50, 50), 0);
  EXPECT_EQ(ktDraw::BlurFade(1, 1, 1, 0, 0, 50, 50), 0);
  EXPECT_EQ(ktDraw::Noise(2, 0, 0, 50, 50), 0);
  EXPECT_EQ(ktDraw::Noise3(1, 2, 3, 0, 0, 50, 50), 0);
  for (int y = 0; y < 50; ++y) EXPECT_EQ(Back(y, y), Pattern(y, y));
  EXPECT_EQ(ktDraw::Zoom2(0, 0, 10, 10, 0), 1);
  EXPECT_EQ(Back(3, 3), Pattern(1, 1));
  EXPECT_EQ(ktDraw::CircleMosaic(100, 100, 10, 5), 1);
  EXPECT_EQ(Back(99, 99), Pattern(95, 95));
}

TEST_F(PixelEffectsTest, ALockThatFailsGivesZero) {
  platform::InjectFailure("IDirectDrawSurface::Lock");
  EXPECT_EQ(ktDraw::Blur(0, 0, 10, 10), 0);
  EXPECT_EQ(ktDraw::Zoom4(0, 0, 10, 10, 0), 0);
  EXPECT_EQ(ktDraw::CircleMosaic(50, 50, 5, 2), 0);
  EXPECT_EQ(ktDraw::Noise(1, -20, -20, 10, 10), 1);  // cut away: nothing to lock
}

}  // namespace
