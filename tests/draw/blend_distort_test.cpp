// The blending blits that move or gather pixels: ripple, rotations, floor,
// smear, tunnel, glow, blur, smoothing and displacement.
#include <vector>

#include "draw/lookup_tables.h"
#include "tests/draw/blend_fixture.h"

namespace {

using blendtest::BlendTest;
using blendtest::FromLevels;
using blendtest::Levels;
using blendtest::Rgb;

// Pixel values that are never 0 and tell their place apart.
uint32_t Marked(int x, int y) { return static_cast<uint32_t>(0x0841 + x * 32 + y * 2048) & 0xFFFF; }

TEST_F(BlendTest, RippleRaisesEachPixelByTheCosineOfItsDistanceFromTheCentre) {
  Start();
  DrawObjectId flat = MakeObject(5, 1, Marked);
  // Amplitude 0 is a plain copy, without a transparency test.
  DrawObjectId holed = MakeObject(3, 1, [](int x, int) { return x == 1 ? 0u : 0xFFFFu; });
  SetBack(11, 10, 0x1234);
  ASSERT_EQ(ktDraw::PutRipple(10, 10, 0, 45, 1, 1.0f, 0.0f, holed, 0, 0, 3, 1), 1);
  EXPECT_EQ(Back(10, 10), 0xFFFFu);
  EXPECT_EQ(Back(11, 10), 0u);
  // Frequency 90: the pixels 2, 1, 0, 1, 2 from the centre sit at 180, 90, 0,
  // 90 and 180 degrees: heights -10, 0, 10, 0, -10.
  ASSERT_EQ(ktDraw::PutRipple(100, 100, 10, 90, 1, 1.0f, 0.0f, flat, 0, 0, 5, 1), 1);
  const int rise[5] = {-10, 0, 10, 0, -10};
  for (int u = 0; u < 5; ++u) EXPECT_EQ(Back(100 + u, 100 - rise[u]), Marked(u, 0)) << u;
  // Slant moves a raised pixel sideways by height × slant; step 2 draws every other.
  ktDraw::ClearScreen();
  ASSERT_EQ(ktDraw::PutRipple(100, 100, 10, 0, 2, 0.5f, 0.4f, flat, 0, 0, 5, 1), 1);
  for (int u = 0; u < 5; ++u) EXPECT_EQ(Back(100 + u + 2, 95), u % 2 ? 0u : Marked(u, 0)) << u;
}

TEST_F(BlendTest, RotationsTurnClockwiseAboutTheCentres) {
  Start();
  DrawObjectId id = MakeObject(4, 3, Marked);
  // 0 degrees into a window of the same size is a copy; 90 degrees into a
  // 3 x 4 window puts source (u, v) at (2 − v, u); 180 at (3 − u, 2 − v).
  ASSERT_EQ(ktDraw::PutRotate(id, 10, 10, 14, 13, 0, 0, 0, 4, 3), 1);
  ASSERT_EQ(ktDraw::PutRotate(id, 100, 100, 103, 104, 90, 0, 0, 4, 3), 1);
  ASSERT_EQ(ktDraw::PutRotate(id, 200, 200, 204, 203, 540, 0, 0, 4, 3), 1);
  for (int v = 0; v < 3; ++v)
    for (int u = 0; u < 4; ++u) {
      EXPECT_EQ(Back(10 + u, 10 + v), Marked(u, v)) << u << "," << v;
      EXPECT_EQ(Back(100 + 2 - v, 100 + u), Marked(u, v)) << u << "," << v;
      EXPECT_EQ(Back(200 + 3 - u, 200 + 2 - v), Marked(u, v)) << u << "," << v;
    }
  // Zoom 2 makes each pixel a 2 x 2 block; tiling repeats the picture.
  ASSERT_EQ(ktDraw::PutRotateZoom(id, 20, 50, 28, 56, 0, 2.0f, 0, 0, 4, 3), 1);
  ASSERT_EQ(ktDraw::PutRotateTile(id, 50, 50, 62, 59, 360, 0, 0, 4, 3), 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Back(20 + x, 50 + y), Marked(x / 2, y / 2)) << x << "," << y;
  // The 12 x 9 window holds the centred picture and its repeats all round.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Back(50 + x, 50 + y), Marked(x % 4, y % 3)) << x << "," << y;
}

TEST_F(BlendTest, TheFloorDrawsEachRowWithItsOwnZoomAndScalesTheColours) {
  Start();
  DrawObjectId id = MakeObject(16, 16, [](int x, int y) { return Marked(x, y) | 0xF800; });
  auto row = [this](int y) {
    std::vector<uint32_t> out;
    for (int x = 0; x < 64; ++x) out.push_back(Back(x, y));
    return out;
  };
  // Window row 5 with zoom 1 and step 0.25 has zoom 2.25.
  ASSERT_EQ(ktDraw::PutFloor(id, 0, 0, 64, 40, 30, 1.0f, 0.25f, 1.0f, 1.0f, 1.0f, 0, 0, 16, 16), 1);
  const std::vector<uint32_t> floorRow = row(5);
  ktDraw::ClearScreen();
  ASSERT_EQ(ktDraw::PutRotateZoomTile(id, 0, 0, 64, 40, 30, 2.25f, 0, 0, 16, 16), 1);
  EXPECT_EQ(floorRow, row(5));
  // Factor 0.5 on red halves it; rows whose zoom is not above 0 stay empty.
  ktDraw::ClearScreen();
  ASSERT_EQ(ktDraw::PutFloor(id, 0, 0, 64, 40, 0, -1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0, 0, 16, 16), 1);
  EXPECT_EQ(row(0), std::vector<uint32_t>(64, 0));
  EXPECT_EQ(row(1), std::vector<uint32_t>(64, 0));
  for (uint32_t p : row(2)) EXPECT_EQ(p >> 11, 15u);
}

TEST_F(BlendTest, SmearRepeatsTheColumnOrRowAtThePosition) {
  Start();
  DrawObjectId across = MakeObject(5, 1, [](int x, int) { return 1u + x; });
  DrawObjectId down = MakeObject(1, 5, [](int, int y) { return 1u + y; });
  struct Case {
    int mode, position, offset;
    std::vector<uint32_t> shown;
  };
  for (const Case& c : {Case{0, 2, 0, {1, 2, 3, 3, 3}}, Case{1, 3, 2, {1, 4, 4, 4, 4}}, Case{1, 3, 10, {4, 4, 4, 4, 4}},
                        Case{0, 99, 0, {1, 2, 3, 4, 5}}, Case{2, 1, 0, {1, 2, 2, 2, 2}}, Case{3, 4, 1, {1, 2, 3, 5, 5}}}) {
    ktDraw::ClearScreen();
    const bool columns = c.mode < 2;
    ASSERT_EQ(ktDraw::PutSmear(10, 10, c.mode, c.position, c.offset, columns ? across : down, 0, 0, columns ? 5 : 1,
                               columns ? 1 : 5),
              1);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(columns ? Back(10 + i, 10) : Back(10, 10 + i), c.shown[static_cast<size_t>(i)])
          << "mode " << c.mode << ", " << i;
  }
}

TEST_F(BlendTest, TheTunnelMapsAngleAndDepthToTheTexture) {
  Start();
  // Texture pixel (u, v) holds its own coordinates.
  DrawObjectId texture = MakeObject(8, 64, [](int x, int y) { return 1u + x + 16u * y; });
  auto at = [](uint32_t u, uint32_t v) { return 1u + u + 16u * v; };
  // Square distance, a flat disc: v is the distance; u the angle around,
  // 4 to the right of the centre, 6 below, 0 to the left, 2 above.
  ASSERT_EQ(ktDraw::MakeTunnel(8, 64, 41, 41, 20, 20, 1.0f, 0.0f, 1, 1), 1);
  ASSERT_EQ(ktDraw::PutTunnel(100, 100, 0, 0, texture), 1);
  EXPECT_EQ(Back(100 + 20 + 5, 120), at(4, 5));
  EXPECT_EQ(Back(120, 120 + 7), at(6, 7));
  EXPECT_EQ(Back(120 - 3, 120), at(0, 3));
  EXPECT_EQ(Back(120, 120 - 9), at(2, 9));
  EXPECT_EQ(Back(120, 120), at(4, 1));  // the centre counts as distance 1
  // The scroll moves the texture, wrapping at its edges; motion twists.
  ASSERT_EQ(ktDraw::PutTunnel(100, 100, 5, -10, texture), 1);
  EXPECT_EQ(Back(125, 120), at(1, 59));
  ASSERT_EQ(ktDraw::MakeTunnel(8, 64, 41, 41, 20, 20, 1.0f, 0.5f, 1, 1), 1);
  ASSERT_EQ(ktDraw::PutTunnel(100, 100, 0, 0, texture), 1);
  EXPECT_EQ(Back(126, 120), at(7, 6));  // 4 + trunc(0.5 × 6)
  // The perspective rule: depth sharpness × height / distance.
  ASSERT_EQ(ktDraw::MakeTunnel(8, 64, 41, 41, 20, 20, 2.0f, 0.0f, 0, 0), 1);
  ASSERT_EQ(ktDraw::PutTunnel(100, 100, 0, 0, texture), 1);
  EXPECT_EQ(Back(120, 136), at(6, 8));  // 2 × 64 / 16
}

TEST_F(BlendTest, GlowSpreadsFadingLightAndMovesThroughTheNoise) {
  Start();
  DrawObjectId dot = MakeObject(1, 1, [](int, int) { return 0xFFFFu; });
  const int n = ktDraw::Tables.NoiseTable[0];
  ASSERT_EQ(ktDraw::PutGlow(100, 100, 0, 0, 0, ktDraw::kGlowRight | ktDraw::kGlowUp, 1, dot, 0, 0, 1, 1), 1);
  EXPECT_EQ(ktDraw::GlowPosition(), 1);
  EXPECT_EQ(Back(100, 100), 0xFFFFu);  // the source drawn over its light
  const uint32_t light = 31u - static_cast<uint32_t>(n);
  for (uint32_t k = 1; k <= 32; ++k) {
    const uint32_t level = k <= light ? light + 1 - k : 0;
    EXPECT_EQ(Back(100 + static_cast<int>(k), 100), FromLevels({level, level, level})) << k;
    EXPECT_EQ(Back(100, 100 - static_cast<int>(k)), FromLevels({level, level, level})) << k;
  }
  EXPECT_EQ(Back(99, 100), 0u);  // not lit to the left or below
  EXPECT_EQ(Back(100, 101), 0u);

  // Two sources in a row, their light summed and saturating; the shifts dim
  // each component; the sources themselves not drawn.
  ktDraw::ClearScreen();
  DrawObjectId pair = MakeObject(2, 1, [](int, int) { return 0xFFFFu; });
  SetBack(103, 50, FromLevels({30, 0, 0}));
  const int n1 = ktDraw::Tables.NoiseTable[1], n2 = ktDraw::Tables.NoiseTable[2];
  ASSERT_EQ(ktDraw::PutGlow(100, 50, 0, 2, 5, ktDraw::kGlowRight, 0, pair, 0, 0, 2, 1), 1);
  auto ramp = [](int a, int k) { return k >= 1 && k <= a ? a + 1 - k : 0; };
  for (int x = 100; x < 140; ++x) {
    const int red = std::min(ramp(31 - n1, x - 100) + ramp(31 - n2, x - 101) + (x == 103 ? 30 : 0), 31);
    const int green = std::min(ramp(std::max(7 - n1, 0), x - 100) + ramp(std::max(7 - n2, 0), x - 101), 31);
    EXPECT_EQ(Back(x, 50), FromLevels({static_cast<uint32_t>(red), static_cast<uint32_t>(green), 0})) << x;
  }
  EXPECT_EQ(ktDraw::GlowPosition(), 3);

  // The position wraps after 9999: 10,100 opaque pixels move it on to 103.
  DrawObjectId field = MakeObject(100, 101, [](int, int) { return 0x0001u; });
  ASSERT_EQ(ktDraw::PutGlow(0, 0, 0, 0, 0, 0, 0, field, 0, 0, 100, 101), 1);
  EXPECT_EQ(ktDraw::GlowPosition(), 103);
}

TEST_F(BlendTest, BlurAveragesTheBlockMovedBackInsideTheRectangle) {
  Start();
  const uint32_t blue[2][3] = {{4, 8, 16}, {12, 20, 28}};
  DrawObjectId id = MakeObject(3, 2, [&](int x, int y) { return 0x0800 | blue[y % 2][x]; });  // red level 1
  const uint32_t blurred[3] = {11, 18, 18};  // (4+8+12+20)/4, (8+16+20+28)/4, the second block again
  for (int size : {2, 5}) {  // 5 is held to the rectangle's height, 2
    ktDraw::ClearScreen();
    ASSERT_EQ(ktDraw::PutBlur(10, 10, size, id, 0, 0, 3, 2), 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Back(10 + x, 10 + y), FromLevels({1, 0, blurred[x]})) << size;
  }
  // A transparent pixel is skipped but counts as black in its neighbours' blocks.
  DrawObjectId holed = MakeObject(2, 2, [](int x, int y) { return x == 1 && y == 1 ? 0u : 0x0010u; });
  SetBack(51, 11, 0x1234);
  ASSERT_EQ(ktDraw::PutBlur(50, 10, 2, holed, 0, 0, 2, 2), 1);
  EXPECT_EQ(Back(50, 10), FromLevels({0, 0, 12}));  // 48 / 4
  EXPECT_EQ(Back(51, 11), 0x1234u);
}

TEST_F(BlendTest, SmoothAveragesEdgePixelsWithTheBackgroundBesideThem) {
  Start();
  const uint32_t a = FromLevels({31, 20, 3}) | 0x20, b = FromLevels({1, 11, 30});
  DrawObjectId edges = MakeObject(3, 1, [&](int x, int) { return x == 0 ? a : x == 1 ? 0u : b; });
  const uint32_t back = FromLevels({10, 10, 10});
  for (int x = 0; x < 3; ++x) SetBack(20 + x, 20, back);
  ASSERT_EQ(ktDraw::PutSmooth(20, 20, edges, 0, 0, 3, 1), 1);
  EXPECT_EQ(Back(20, 20), FromLevels({20, 15, 6}));  // (a + back) / 2, level by level
  EXPECT_EQ(Back(21, 20), back);
  EXPECT_EQ(Back(22, 20), FromLevels({5, 10, 20}));
  // With no transparent neighbour the source is copied at full precision.
  DrawObjectId solid = MakeObject(3, 1, [&](int, int) { return a; });
  ASSERT_EQ(ktDraw::PutSmooth(20, 30, solid, 0, 0, 3, 1), 1);
  EXPECT_EQ(Back(21, 30), a);
  // A neighbour place off the back buffer is left out of the average.
  DrawObjectId leftEdge = MakeObject(2, 1, [&](int x, int) { return x == 0 ? 0u : a; });
  ASSERT_EQ(ktDraw::PutSmooth(-1, 40, leftEdge, 0, 0, 2, 1), 1);
  EXPECT_EQ(Back(0, 40), a & ~0x20u);
}

TEST_F(BlendTest, DisplaceTakesThePixelAsManyRowsBelowAsTheMapIsRed) {
  Start();
  // Map reds 2, 0 (a green pixel), 1, 5 down one column.
  const uint32_t map[4] = {2u << 11, 0x0040, 1u << 11, 5u << 11};
  DrawObjectId id = MakeObject(1, 4, [&](int, int y) { return map[y % 4]; });
  const uint32_t old[5] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
  for (int y = 0; y < 5; ++y) SetBack(7, 30 + y, old[y]);
  ASSERT_EQ(ktDraw::PutDisplace(7, 30, 1.0f, id, 0, 0, 1, 4), 1);
  // Row 0 takes row 2 (read before it changes), row 2 takes row 3, row 3
  // would leave the rectangle and stays.
  const uint32_t want[5] = {0x3333, 0x2222, 0x4444, 0x4444, 0x5555};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Back(7, 30 + y), want[y]) << y;
  // Strength 0.5 lowers every red by 15 first.
  for (int y = 0; y < 3; ++y) SetBack(9, 30 + y, old[y]);
  DrawObjectId tall = MakeObject(1, 3, [&](int, int y) { return y == 0 ? 17u << 11 : 0x0001u; });
  ASSERT_EQ(ktDraw::PutDisplace(9, 30, 0.5f, tall, 0, 0, 1, 3), 1);
  EXPECT_EQ(Back(9, 30), old[2]);
}

}  // namespace
