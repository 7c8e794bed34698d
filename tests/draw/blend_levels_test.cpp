// The level members of the blending blits, each against the formula of its
// operation, computed here from the pixels' components and levels.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/draw/blend_fixture.h"

namespace {

using blendtest::BlendTest;
using blendtest::Components;
using blendtest::FromComponents;
using blendtest::FromLevels;
using blendtest::Levels;
using blendtest::Rgb;

// Checks the pixels each level member writes against a formula worked out here from source and
// destination. The first test lays the source pixels of kPairs in a one-row object and their
// destinations on the back buffer, draws, and compares pixel by pixel; PerLevel and PerComponent
// turn a rule for one component into a formula for whole pixels. Later tests pin down saturation,
// gradients, transparency and 5-5-5 displays. The last part sweeps PutAlpha3 over all pairs of
// component values for hundreds of alphas. Blits overwrite their destination, so it is set again
// wherever a later draw depends on it.
struct Pair {
  uint32_t s, d;
};
// A handful of source and destination pixels: white on black, the pure
// components on each other, mid greys, odd mixtures, a dim source on white;
// a pair again, and then its source over another destination.
const std::vector<Pair> kPairs = {{0xFFFF, 0x0000}, {0xF800, 0x07E0}, {0x07E0, 0x001F}, {0x8410, 0x4208},
                                  {0x8410, 0x4208}, {0x8410, 0xFFFF}, {0x1234, 0xBEEF}, {0x0001, 0xFFFF},
                                  {0x7BEF, 0x39E7}, {0xA5C3, 0x5A3C}};

using Member = std::function<int(int32_t x, int32_t y, DrawObjectId id, int32_t r)>;
using Formula = std::function<uint32_t(uint32_t s, uint32_t d)>;

// Per 5-bit level: f(component index, source level, destination level).
Formula PerLevel(std::function<uint32_t(int, uint32_t, uint32_t)> f) {
  // Captures f by value, since the formula outlives this call. Green's lowest bit is dropped on
  // the way in and comes back as 0: white, 0xFFFF, kept at full levels gives 0xFFDF.
  return [f](uint32_t s, uint32_t d) {
    Rgb a = Levels(s), b = Levels(d), out{};
    for (int c = 0; c < 3; ++c) out[c] = f(c, a[c], b[c]);
    return FromLevels(out);
  };
}
// Per full-resolution component, with that component's largest value.
Formula PerComponent(std::function<uint32_t(int, uint32_t, uint32_t, uint32_t)> f) {
  return [f](uint32_t s, uint32_t d) {
    Rgb a = Components(s), b = Components(d), out{};
    // Green keeps all six bits here, so its largest value is 63 where red and blue have 31. Rules
    // that saturate need that limit.
    for (int c = 0; c < 3; ++c) out[c] = f(c, a[c], b[c], c == 1 ? 63 : 31);
    return FromComponents(out);
  };
}

// The cast truncates and does not round: 31 over 0 at 0.25 is 7.75 and gives 7.
uint32_t Alpha(float a, uint32_t s, uint32_t d) { return static_cast<uint32_t>(s * a + d * (1.0f - a)); }
// The source loses 31 - level and the destination loses level, both stopping at 0. The sum cannot
// pass 31: at level 20, 31 over 31 gives 20 + 11.
uint32_t Fade(int level, uint32_t s, uint32_t d) {
  // The subtractions are unsigned and wrap; max<int> turns the wrapped value back into a negative
  // one. For s = 5 and level 20, 5 + 20 - 31 becomes -6 and then 0. A plain unsigned max would
  // keep the huge number.
  return static_cast<uint32_t>(std::max<int>(s + level - 31, 0) + std::max<int>(d - level, 0));
}
// Truncates first, then limits: 63 at 0.5 is 31.5 and gives 31, while 63 at 2 is 126 and gives 63.
uint32_t Bright(float f, uint32_t s, uint32_t top) { return std::min(static_cast<uint32_t>(s * f), top); }

// One draw and the rule for its result. The formula gets raw 5-6-5 pixels, and rules for members
// that replace the destination ignore d.
struct Case {
  std::string name;
  Member put;
  Formula expected;
};

TEST_F(BlendTest, EveryLevelMemberFollowsItsFormula) {
  Start();
  const int n = static_cast<int>(kPairs.size());
  // No source in kPairs is 0. A zero would be skipped as transparent and leave the destination,
  // which the formulas do not allow for.
  DrawObjectId source = MakeObject(n, 1, [](int x, int) { return kPairs[static_cast<size_t>(x) % kPairs.size()].s; });
  // Out of range arguments are included on purpose: alpha 1.5 counts as 1, fade 40 as 31 and -4 as
  // 0, brightness -1 as 0, and a channel flag of 7 keeps the channel just as 1 does. AddLevel 0.5
  // takes 15 off every source level, the whole part of 31 * 0.5.
  const std::vector<Case> cases = {
      {"Half", [](auto x, auto y, auto id, auto r) { return ktDraw::PutHalf(x, y, id, 0, 0, r, 1); },
       PerComponent([](int, uint32_t s, uint32_t d, uint32_t) { return (s >> 1) + (d >> 1); })},
      {"Alpha 0.25", [](auto x, auto y, auto id, auto r) { return ktDraw::PutAlpha(x, y, 0.25f, id, 0, 0, r, 1); },
       PerComponent([](int, uint32_t s, uint32_t d, uint32_t) { return Alpha(0.25f, s, d); })},
      {"Alpha 1.5 is 1",
       [](auto x, auto y, auto id, auto r) { return ktDraw::PutAlpha(x, y, 1.5f, id, 0, 0, r, 1); },
       PerComponent([](int, uint32_t s, uint32_t, uint32_t) { return s; })},
      {"Alpha3", [](auto x, auto y, auto id, auto r) { return ktDraw::PutAlpha3(x, y, 0.5f, 0.75f, 0.0f, id, 0, 0, r, 1); },
       PerComponent([](int c, uint32_t s, uint32_t d, uint32_t) { return Alpha(c == 0 ? 0.5f : c == 1 ? 0.75f : 0.0f, s, d); })},
      {"Fade 20", [](auto x, auto y, auto id, auto r) { return ktDraw::PutFade(x, y, 20, id, 0, 0, r, 1); },
       PerLevel([](int, uint32_t s, uint32_t d) { return Fade(20, s, d); })},
      {"Fade 40 is 31", [](auto x, auto y, auto id, auto r) { return ktDraw::PutFade(x, y, 40, id, 0, 0, r, 1); },
       PerLevel([](int, uint32_t s, uint32_t d) { return Fade(31, s, d); })},
      {"Fade3", [](auto x, auto y, auto id, auto r) { return ktDraw::PutFade3(x, y, 31, 9, -4, id, 0, 0, r, 1); },
       PerLevel([](int c, uint32_t s, uint32_t d) { return Fade(c == 0 ? 31 : c == 1 ? 9 : 0, s, d); })},
      {"Add", [](auto x, auto y, auto id, auto r) { return ktDraw::PutAdd(x, y, id, 0, 0, r, 1); },
       PerLevel([](int, uint32_t s, uint32_t d) { return std::min(s + d, 31u); })},
      {"AddLevel 0.5", [](auto x, auto y, auto id, auto r) { return ktDraw::PutAddLevel(x, y, 0.5f, id, 0, 0, r, 1); },
       PerLevel([](int, uint32_t s, uint32_t d) { return std::min<uint32_t>(std::max<int>(s - 15, 0) + d, 31); })},
      {"AddLevel 0 adds nothing",
       [](auto x, auto y, auto id, auto r) { return ktDraw::PutAddLevel(x, y, 0.0f, id, 0, 0, r, 1); },
       PerLevel([](int, uint32_t, uint32_t d) { return d; })},
      {"Sub", [](auto x, auto y, auto id, auto r) { return ktDraw::PutSub(x, y, id, 0, 0, r, 1); },
       [](uint32_t s, uint32_t d) {
         // The source's red level alone is taken from all three destination components. Source
         // 0x1234 has red 2, so 0xBEEF with levels 23, 27, 15 becomes 21, 25, 13.
         const uint32_t red = Levels(s).r;
         return PerLevel([red](int, uint32_t, uint32_t dl) { return dl > red ? dl - red : 0u; })(s, d);
       }},
      {"Channels red and blue",
       [](auto x, auto y, auto id, auto r) { return ktDraw::PutChannels(x, y, 1, 0, 7, id, 0, 0, r, 1); },
       PerComponent([](int c, uint32_t s, uint32_t, uint32_t) { return c == 1 ? 0u : s; })},
      {"Bright 0.5", [](auto x, auto y, auto id, auto r) { return ktDraw::PutBright(x, y, 0.5f, id, 0, 0, r, 1); },
       PerComponent([](int, uint32_t s, uint32_t, uint32_t top) { return Bright(0.5f, s, top); })},
      {"Bright 2 saturates",
       [](auto x, auto y, auto id, auto r) { return ktDraw::PutBright(x, y, 2.0f, id, 0, 0, r, 1); },
       PerComponent([](int, uint32_t s, uint32_t, uint32_t top) { return Bright(2.0f, s, top); })},
      {"Bright3", [](auto x, auto y, auto id, auto r) { return ktDraw::PutBright3(x, y, 1.0f, 0.25f, -1.0f, id, 0, 0, r, 1); },
       PerComponent([](int c, uint32_t s, uint32_t, uint32_t top) { return Bright(c == 0 ? 1.0f : c == 1 ? 0.25f : 0.0f, s, top); })},
      {"Dark 25", [](auto x, auto y, auto id, auto r) { return ktDraw::PutDark(x, y, 25, id, 0, 0, r, 1); },
       PerLevel([](int, uint32_t s, uint32_t) { return s > 6 ? s - 6 : 0u; })},
      {"Dark3", [](auto x, auto y, auto id, auto r) { return ktDraw::PutDark3(x, y, 31, 0, 16, id, 0, 0, r, 1); },
       PerLevel([](int c, uint32_t s, uint32_t) {
         // What is taken off is 31 minus the level given: 31, 0 and 16 take 0, 31 and 15. Level 0
         // therefore blackens green completely.
         const uint32_t lift = c == 0 ? 0 : c == 1 ? 31 : 15;
         return s > lift ? s - lift : 0u;
       })},
      {"Grey", [](auto x, auto y, auto id, auto r) { return ktDraw::PutGrey(x, y, id, 0, 0, r, 1); },
       [](uint32_t s, uint32_t) {
         Rgb l = Levels(s);
         // Integer mean of the 5-bit levels, rounded down: pure red gives 31 / 3 = 10 in each
         // component. At full resolution green would count double.
         uint32_t g = (l.r + l.g + l.b) / 3;
         return FromLevels({g, g, g});
       }},
  };
  for (const Case& c : cases) {
    ktDraw::ClearScreen();
    // The previous case has drawn over these pixels, so the destinations are laid out again for
    // each case.
    for (int i = 0; i < n; ++i) SetBack(10 + i, 20, kPairs[static_cast<size_t>(i)].d);
    ASSERT_EQ(c.put(10, 20, source, n), 1) << c.name;
    for (int i = 0; i < n; ++i) {
      const Pair& p = kPairs[static_cast<size_t>(i)];
      EXPECT_EQ(Back(10 + i, 20), c.expected(p.s, p.d)) << c.name << ", pair " << i;
    }
  }
}

TEST_F(BlendTest, FadeThirtyOneShowsTheSourceAtFiveBitsAndZeroLeavesTheDestination) {
  Start();
  const uint32_t source[4] = {0xFFFF, 0x07E0, 0x0861, 0xA5E3};
  const uint32_t fiveBits[4] = {0xFFDF, 0x07C0, 0x0841, 0xA5C3};  // green's lowest bit lost
  DrawObjectId id = MakeObject(4, 1, [&](int x, int) { return source[x]; });
  // 0x5A5A has green's lowest bit clear, so it survives unchanged at five bits a component. A
  // destination with that bit set would not suit the exact check after fade 0.
  for (int x = 0; x < 4; ++x) SetBack(x, 0, 0x5A5A);
  ktDraw::PutFade(0, 0, 0, id, 0, 0, 4, 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Back(x, 0), 0x5A5Au) << x;
  // No need to reset the destination: the fade at 0 has just been shown to leave it, and at 31 its
  // share is max(d - 31, 0) = 0.
  ktDraw::PutFade(0, 0, 31, id, 0, 0, 4, 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Back(x, 0), fiveBits[x]) << x;
}

TEST_F(BlendTest, AddOfWhiteSaturatesAndSubOfPureRedDarkensEveryComponent) {
  Start();
  DrawObjectId white = MakeObject(3, 1, [](int, int) { return 0xFFFFu; });
  DrawObjectId red = MakeObject(3, 1, [](int, int) { return 10u << 11; });  // red level 10 alone
  // The levels are black, then 16 in each component, then an uneven mixture in which 8 and 3 lie
  // below the red level 10 and must stop at 0.
  const uint32_t dest[3] = {0x0000, 0x8410, FromLevels({25, 8, 3})};
  for (int x = 0; x < 3; ++x) SetBack(x, 0, dest[x]);
  ktDraw::PutAdd(0, 0, white, 0, 0, 3, 1);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(Back(x, 0), FromLevels({31, 31, 31})) << x;
  // PutAdd has turned these pixels white, so they are set again for the subtraction.
  for (int x = 0; x < 3; ++x) SetBack(x, 0, dest[x]);
  ktDraw::PutSub(0, 0, red, 0, 0, 3, 1);
  EXPECT_EQ(Back(0, 0), 0u);
  EXPECT_EQ(Back(1, 0), FromLevels({6, 6, 6}));  // 16 - 10 in each
  EXPECT_EQ(Back(2, 0), FromLevels({15, 0, 0}));
}

TEST_F(BlendTest, GradientsStepEveryFewRowsOrColumnsPastTheStart) {
  Start();
  // A dim blue source over white: the destination's weight decides the result.
  DrawObjectId column = MakeObject(1, 8, [](int, int) { return 0x0001u; });
  DrawObjectId row = MakeObject(8, 1, [](int, int) { return 0x0001u; });
  // start 1, every 2: steps 0 0 0 1 1 2 2 3 at indices 0..7.
  const int steps[8] = {0, 0, 0, 1, 1, 2, 2, 3};
  // Paints both targets, the column at x = 0 and the row at y = 20, which do not touch each other.
  auto whiteOut = [&] {
    for (int i = 0; i < 8; ++i) {
      SetBack(0, i, 0xFFFF);
      SetBack(i, 20, 0xFFFF);
    }
  };
  whiteOut();
  ktDraw::PutAlphaGradient(0, 0, 0.5f, 0.25f, 0.5f, 1, 1, 2, column, 0, 0, 1, 8);
  // The same gradient with the direction flag at 0, stepping by column; it must match the vertical
  // one index for index.
  ktDraw::PutAlphaGradient(0, 20, 0.5f, 0.25f, 0.5f, 0, 1, 2, row, 0, 0, 8, 1);
  for (int i = 0; i < 8; ++i) {
    const float fall = steps[i] / 32.0f;
    // Only the destination's weight falls, by 1/32 a step; the source keeps its own. At index 7
    // the fall is 3/32, so red is 31 * 0.40625 = 12.59, giving 12, and blue is 0.5 + 12.59, giving
    // 13.
    const Rgb want{static_cast<uint32_t>(31 * (0.5f - fall)), static_cast<uint32_t>(63 * (0.75f - fall)),
                   static_cast<uint32_t>(1 * 0.5f + 31 * (0.5f - fall))};
    EXPECT_EQ(Back(0, i), FromComponents(want)) << "row " << i;
    EXPECT_EQ(Back(i, 20), FromComponents(want)) << "column " << i;
  }
  whiteOut();
  ktDraw::PutFadeGradient(0, 0, 20, 0, 31, 1, 1, 2, column, 0, 0, 1, 8);
  for (int i = 0; i < 8; ++i) {
    // Here the fade level rises by one a step and stops at 31. At index 7 red is at level 23 and
    // keeps 31 - 23 = 8 of the white, while blue, already at 31, shows its source level 1
    // throughout.
    auto fade = [&](int level, uint32_t s, uint32_t d) { return Fade(std::min(31, level + steps[i]), s, d); };
    EXPECT_EQ(Back(0, i), FromLevels({fade(20, 0, 31), fade(0, 0, 31), fade(31, 1, 31)})) << i;
  }
  // Weights never fall below 0: far down the gradient only the source is left.
  DrawObjectId tall = MakeObject(1, 100, [](int, int) { return 0x0001u; });
  ktDraw::PutAlphaGradient(50, 0, 0.5f, 0.5f, 0.5f, 1, 0, 1, tall, 0, 0, 1, 100);
  EXPECT_EQ(Back(50, 99), 0u);  // 0.5 of blue level 1, truncated
}

TEST_F(BlendTest, RawZeroIsTransparentWhateverTheKey) {
  Start();
  // 0xF81F is magenta in 5-6-5, the very colour set as the key below. Added to black it must still
  // appear.
  DrawObjectId id = MakeObject(2, 1, [](int x, int) { return x == 0 ? 0u : 0xF81Fu; });
  ktDraw::SetObjectKeyColor(id, RGB(255, 0, 255));  // magenta is the key, yet only 0 is skipped
  SetBack(0, 0, 0x1111);
  SetBack(1, 0, 0x0000);
  ktDraw::PutAdd(0, 0, id, 0, 0, 2, 1);
  EXPECT_EQ(Back(0, 0), 0x1111u);
  EXPECT_EQ(Back(1, 0), 0xF81Fu);
}

TEST_F(BlendTest, TableMembersUseTheLayoutOfA555Display) {
  Start(platform::LayoutRgb555());
  DrawObjectId id = MakeObject(2, 1, [](int x, int) { return x == 0 ? 0x7FFFu : 0x03E0u; });
  SetBack(0, 0, 0x1234);
  SetBack(1, 0, 0x7C00);
  // The rectangle is one pixel wide, leaving (1, 0) for the PutAdd that follows.
  ASSERT_EQ(ktDraw::PutFade(0, 0, 31, id, 0, 0, 1, 1), 1);
  EXPECT_EQ(Back(0, 0), 0x7FFFu);  // five bits a component: exact
  ASSERT_EQ(ktDraw::PutAdd(1, 0, id, 1, 0, 2, 1), 1);
  // Full green added to full red: 0x7C00 and 0x03E0 give 0x7FE0. Split as 5-6-5, 0x03E0 would have
  // a green level of only 15.
  EXPECT_EQ(Back(1, 0), 0x7FE0u);
}

// The members that mix by the pixel format alone take 5-5-5 apart as 5-5-5:
// a component's five bits each, green no wider than the others.
TEST_F(BlendTest, FormatMembersUseTheLayoutOfA555Display) {
  Start(platform::LayoutRgb555());
  const uint32_t s[3] = {31, 20, 9}, d[3] = {4, 27, 16};
  const auto pack = [](uint32_t r, uint32_t g, uint32_t b) { return r << 10 | g << 5 | b; };
  DrawObjectId id = MakeObject(1, 1, [&](int, int) { return pack(s[0], s[1], s[2]); });
  SetBack(0, 0, pack(d[0], d[1], d[2]));
  ASSERT_EQ(ktDraw::PutAlpha3(0, 0, 0.25f, 0.5f, 1.0f, id, 0, 0, 1, 1), 1);
  // Worked through: red 7.75 + 3 gives 10, green 10 + 13.5 gives 23, and blue at alpha 1 is the
  // source's 9.
  EXPECT_EQ(Back(0, 0), pack(Alpha(0.25f, s[0], d[0]), Alpha(0.5f, s[1], d[1]), Alpha(1.0f, s[2], d[2])));
  ASSERT_EQ(ktDraw::PutBright3(0, 0, 0.5f, 1.5f, 2.0f, id, 0, 0, 1, 1), 1);
  // PutBright3 replaces the pixel from the source alone, so the result of PutAlpha3 beneath it
  // does not matter: 15, 30 and 18.
  EXPECT_EQ(Back(0, 0), pack(Bright(0.5f, s[0], 31), Bright(1.5f, s[1], 31), Bright(2.0f, s[2], 31)));
}

}  // namespace

namespace {

// The mixed value as PutAlpha3 always made it: trunc(s × a + d × (1 − a)) in
// float, a clamped to 0..1.
uint32_t ReferenceAlpha(float alpha, uint32_t s, uint32_t d) {
  // Written as a negated comparison so that NaN, which fails every comparison, ends up at 0 along
  // with the negatives. The weight w comes from the clamped value, so the two always belong
  // together.
  const float a = !(alpha >= 0.0f) ? 0.0f : (alpha > 1.0f ? 1.0f : alpha), w = 1.0f - a;
  return static_cast<uint32_t>(static_cast<float>(s) * a + static_cast<float>(d) * w);
}

// Every source value over every destination value of each component (64 × 64
// pixels; red and blue take their 32 values twice), for alphas across 0..1 in
// steps of 1/512, a component's three alphas apart, and values outside.
class AlphaPairs : public BlendTest {
 protected:
  void ExpectEveryPairOfEveryAlpha(bool is565);
};

// Puts all pairs into one 64 x 64 picture, the source value changing with x and the destination
// value with y, and redraws it for each set of alphas. The flag must match the display given to
// Start, because the pixels are packed and taken apart by it.
void AlphaPairs::ExpectEveryPairOfEveryAlpha(bool is565) {
  const uint32_t greenTop = is565 ? 63 : 31, redShift = is565 ? 11 : 10;
  const auto pack = [&](uint32_t r, uint32_t g, uint32_t b) { return r << redShift | g << 5 | b; };
  // Blue runs against red, so the two are never 0 together. No source pixel is 0, and none is
  // skipped as transparent.
  const auto source = [&](int x) { return pack(x % 32, static_cast<uint32_t>(x) % (greenTop + 1), 31 - x % 32); };
  const auto dest = [&](int y) { return pack(y % 32, static_cast<uint32_t>(y) % (greenTop + 1), y % 32); };
  const DrawObjectId id = MakeObject(64, 64, [&](int x, int) { return source(x); });
  // The edge values: below 0, negative zero, almost 0, almost 1, exactly 1, above 1 and NaN. Some
  // of the 40 uneven fractions added below also pass 1, the last being 1.301.
  std::vector<float> alphas = {-1.0f, -0.0f, 1e-30f, 0.9999999f, 1.0f, 2.0f, std::nanf("")};
  for (int k = 0; k <= 512; ++k) alphas.push_back(static_cast<float>(k) / 512.0f);
  for (int k = 0; k < 40; ++k) alphas.push_back(0.1f * static_cast<float>(k) / 3.0f + 1e-3f);
  int wrong = 0;
  for (size_t i = 0; i < alphas.size(); ++i) {
    // The offsets wrap round the list, so red, green and blue have different alphas in a draw, yet
    // each component meets every alpha once over the loop.
    const float a[3] = {alphas[i], alphas[(i + 7) % alphas.size()], alphas[(i + 101) % alphas.size()]};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) SetBack(x, y, dest(y));
    ASSERT_EQ(ktDraw::PutAlpha3(0, 0, a[0], a[1], a[2], id, 0, 0, 64, 64), 1);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t s = source(x), d = dest(y), top[3] = {31, greenTop, 31}, shift[3] = {redShift, 5, 0};
        uint32_t want = 0;
        for (int c = 0; c < 3; ++c)
          want |= ReferenceAlpha(a[c], (s >> shift[c]) & top[c], (d >> shift[c]) & top[c]) << shift[c];
        // Counts every mismatch but describes only the first five; one fault could otherwise print
        // a message for thousands of pixels in each draw.
        if (Back(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << "alphas " << a[0] << " " << a[1] << " " << a[2] << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(AlphaPairs, MixEveryPairOfValuesAsTheFloatFormulaForEveryAlpha) {
  Start();
  ExpectEveryPairOfEveryAlpha(true);
}

TEST_F(AlphaPairs, MixEveryPairOfValuesAsTheFloatFormulaForEveryAlphaOnA555Display) {
  Start(platform::LayoutRgb555());
  ExpectEveryPairOfEveryAlpha(false);
}

}  // namespace
