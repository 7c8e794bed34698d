// The glow against its reference, pixel for pixel: sources sparse and dense,
// dim and bright, every direction set, shifts in and out of range, positions
// half off the back buffer, clip rectangles, and the noise position running
// on (and wrapping) from case to case.
#include <cstring>
#include <random>
#include <vector>

#include "draw/blend_glow_light.h"
#include "tests/draw/blend_fixture.h"
#include "tests/draw/glow_reference.h"

namespace {

using blendtest::BlendTest;

std::vector<uint8_t> Save(IDirectDrawSurface* s) {
  const platform::PixelBuffer& b = s->Pixels();
  return std::vector<uint8_t>(b.bits, b.bits + static_cast<size_t>(b.pitch) * b.height);
}

void Restore(IDirectDrawSurface* s, const std::vector<uint8_t>& bytes) {
  std::memcpy(s->Pixels().bits, bytes.data(), bytes.size());
}

struct Source {
  int w, h;
  int opaquePercent;  // of the pixels
  uint32_t levelMask;  // ANDed into every component level: dims the source
};

class GlowTest : public BlendTest {
 protected:
  // Runs PutGlow and the reference from the same back buffer and noise
  // position; both pictures and positions must agree.
  void Compare(int x, int y, const int (&shift)[3], int directions, int drawSource, DrawObjectId id, int l, int t,
               int r, int b) {
    IDirectDrawSurface* back = ktDraw::BackBuffer();
    const std::vector<uint8_t> before = Save(back);
    int32_t position = ktDraw::GlowPosition();
    const int ours = ktDraw::PutGlow(x, y, shift[0], shift[1], shift[2], directions, drawSource, id, l, t, r, b);
    const std::vector<uint8_t> got = Save(back);
    Restore(back, before);
    const int want =
        glowreference::PutGlow(position, x, y, shift[0], shift[1], shift[2], directions, drawSource, id, l, t, r, b);
    EXPECT_EQ(ours, want);
    EXPECT_EQ(ktDraw::GlowPosition(), position);
    EXPECT_TRUE(got == Save(back));
  }

  void RunCases(std::mt19937& random, int cases) {
    const Source sources[] = {{1, 1, 100, 31}, {7, 3, 60, 31}, {40, 30, 100, 31}, {64, 48, 5, 31},
                              {90, 70, 50, 7},  {33, 1, 80, 31}, {1, 45, 80, 15}, {120, 100, 100, 3}};
    std::vector<DrawObjectId> ids;
    for (const Source& s : sources)
      ids.push_back(MakeObject(s.w, s.h, [&](int, int) {
        if (static_cast<int>(random() % 100) >= s.opaquePercent) return 0u;
        const uint32_t p = static_cast<uint32_t>(random() & 0xFFFF);
        const uint32_t keep = (s.levelMask << 11) | (((s.levelMask << 1) | 1) << 5) | s.levelMask;
        return (p & keep) | 0x0020;  // never 0: the lowest green bit
      }));
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1)); };
    for (int n = 0; n < cases; ++n) {
      const size_t which = random() % ids.size();
      const Source& s = sources[which];
      // Mostly the whole object; now and then a part of it.
      int l = 0, t = 0, r = s.w, b = s.h;
      if (random() % 4 == 0) {
        l = pick(0, s.w - 1), t = pick(0, s.h - 1);
        r = pick(l, s.w), b = pick(t, s.h);
      }
      const int shift[3] = {pick(-2, 6), pick(-2, 6), random() % 8 == 0 ? 40 : pick(0, 3)};
      const int x = pick(-140, 320), y = pick(-140, 420);
      if (random() % 3 == 0)
        ktDraw::SetClip(pick(0, 150), pick(0, 200), pick(150, 300), pick(200, 400));
      else
        ktDraw::SetClip(0, 0, 300, 400);
      SCOPED_TRACE(testing::Message() << "case " << n << ": source " << which << " (" << l << ", " << t << ", " << r
                                      << ", " << b << ") at " << x << ", " << y);
      Compare(x, y, shift, pick(0, 15), pick(0, 1), ids[which], l, t, r, b);
      if (HasFailure()) return;
    }
  }

  void FillBack(std::mt19937& random) {
    drawtest::FillSurface(ktDraw::BackBuffer(), [&](int, int) { return static_cast<uint32_t>(random() & 0xFFFF); });
  }
};

TEST_F(GlowTest, MatchesTheReferenceOnA565Display) {
  Start();
  std::mt19937 random(1);
  FillBack(random);
  RunCases(random, 300);
}

TEST_F(GlowTest, MatchesTheReferenceOnA555Display) {
  Start(platform::LayoutRgb555());
  std::mt19937 random(2);
  FillBack(random);
  RunCases(random, 80);
}

// The glow's two ways of summing light agree wherever it matters (up to 31),
// whichever PutGlow would choose.
TEST(GlowLight, GatheringAndSpreadingAgree) {
  using ktDraw::glow::kLanes;
  using ktDraw::glow::kReach;
  struct Case {
    int w, h, opaquePercent, brightest;
  };
  const Case cases[] = {{1, 1, 100, 31}, {17, 9, 30, 31}, {40, 33, 100, 12}, {50, 40, 3, 31}, {5, 60, 60, 4}};
  std::mt19937 random(3);
  for (const Case& k : cases)
    for (int directions = 1; directions < 16; ++directions) {
      ktDraw::glow::SourceLight light(k.w, k.h);
      for (int c = 0; c < 3; ++c)
        for (int v = 0; v < k.h; ++v)
          for (int u = 0; u < k.w; ++u) {
            const bool opaque = static_cast<int>(random() % 100) < k.opaquePercent;
            const auto a = opaque ? static_cast<uint8_t>(random() % static_cast<uint32_t>(k.brightest + 1)) : 0;
            light.Row(c, v)[u] = a;
            light.reach[c] = std::max<int32_t>(light.reach[c], a);
          }
      const ktDraw::glow::SpreadLight spread(light, directions);
      const size_t row = static_cast<size_t>(k.w + 2 * kReach + kLanes);
      std::vector<uint8_t> sums(3 * row);
      uint8_t* const rows[3] = {sums.data(), sums.data() + row, sums.data() + 2 * row};
      for (int v = -kReach; v < k.h + kReach; ++v) {
        ktDraw::glow::GatherRow(light, directions, v, -kReach, k.w + kReach, rows);
        for (int c = 0; c < 3; ++c)
          for (int i = -kReach; i < k.w + kReach; ++i)
            ASSERT_EQ(std::min<int>(rows[c][kReach + i], 31), std::min<int>(spread.Row(c, v)[i], 31))
                << k.w << " x " << k.h << ", directions " << directions << ", component " << c << " at " << i
                << ", " << v;
      }
    }
}

}  // namespace
