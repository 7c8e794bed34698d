// The frame every blending blit shares: clipping as Put clips, locks and their
// failures, 16-bit displays only, ids and rectangles that name nothing.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/draw/blend_fixture.h"

namespace {

using blendtest::BlendTest;

// Puts the listed blending members through the same frame checks: clipping, lock failures, a
// 32-bit display, bad ids and a source of zeros. AllMembers hides their differing signatures
// behind one call taking a position and an object id, so most tests here are a loop over that
// list. Pattern paints the back buffer and returns what it painted, the member draws, and Snapshot
// reads the screen back in the same order, so the vectors compare index by index. Start has to run
// first in a test, before any object is made or pixel set.
constexpr int kW = 40, kH = 30;

// An adapter for one blit. A member added to AllMembers is picked up by the looping tests, so both
// the flag and the call must hold for all of them.
struct Member {
  std::string name;
  // False means that zeros in the source are written out like other pixels; the zero-source test
  // checks both values.
  bool skipsZero;  // the transparency test applies
  // Passes on the member's own result: 1 when it drew or was clipped away entirely, 0 when it
  // refused or failed.
  std::function<int(int32_t x, int32_t y, DrawObjectId id)> put;  // the whole kW x kH rectangle at (x, y)
};

// Every drawing member, with arguments that change what they touch.
std::vector<Member> AllMembers() {
  using namespace ktDraw;
  // The arguments must have a visible effect, because the clipping test requires a change inside
  // the clip. A neutral choice, such as fade level 0, would fail there.
  return {
      {"PutHalf", true, [](auto x, auto y, auto id) { return PutHalf(x, y, id, 0, 0, kW, kH); }},
      {"PutAlpha", true, [](auto x, auto y, auto id) { return PutAlpha(x, y, 0.3f, id, 0, 0, kW, kH); }},
      {"PutAlpha3", true, [](auto x, auto y, auto id) { return PutAlpha3(x, y, 0.2f, 0.5f, 0.9f, id, 0, 0, kW, kH); }},
      {"PutAlphaGradient", true,
       [](auto x, auto y, auto id) { return PutAlphaGradient(x, y, 0.2f, 0.4f, 0.6f, 1, 5, 2, id, 0, 0, kW, kH); }},
      {"PutFade", true, [](auto x, auto y, auto id) { return PutFade(x, y, 12, id, 0, 0, kW, kH); }},
      {"PutFade3", true, [](auto x, auto y, auto id) { return PutFade3(x, y, 5, 18, 27, id, 0, 0, kW, kH); }},
      {"PutFadeGradient", true,
       [](auto x, auto y, auto id) { return PutFadeGradient(x, y, 4, 8, 12, 0, 3, 1, id, 0, 0, kW, kH); }},
      {"PutAdd", true, [](auto x, auto y, auto id) { return PutAdd(x, y, id, 0, 0, kW, kH); }},
      {"PutAddLevel", true, [](auto x, auto y, auto id) { return PutAddLevel(x, y, 0.7f, id, 0, 0, kW, kH); }},
      {"PutSub", true, [](auto x, auto y, auto id) { return PutSub(x, y, id, 0, 0, kW, kH); }},
      {"PutSmooth", true, [](auto x, auto y, auto id) { return PutSmooth(x, y, id, 0, 0, kW, kH); }},
      {"PutChannels", true, [](auto x, auto y, auto id) { return PutChannels(x, y, 1, 0, 1, id, 0, 0, kW, kH); }},
      {"PutBright", true, [](auto x, auto y, auto id) { return PutBright(x, y, 1.7f, id, 0, 0, kW, kH); }},
      {"PutBright3", true, [](auto x, auto y, auto id) { return PutBright3(x, y, 0.5f, 1.5f, 1.0f, id, 0, 0, kW, kH); }},
      {"PutDark", true, [](auto x, auto y, auto id) { return PutDark(x, y, 20, id, 0, 0, kW, kH); }},
      {"PutDark3", true, [](auto x, auto y, auto id) { return PutDark3(x, y, 10, 20, 30, id, 0, 0, kW, kH); }},
      {"PutBlur", true, [](auto x, auto y, auto id) { return PutBlur(x, y, 3, id, 0, 0, kW, kH); }},
      {"PutGrey", true, [](auto x, auto y, auto id) { return PutGrey(x, y, id, 0, 0, kW, kH); }},
      {"PutRipple", false,
       [](auto x, auto y, auto id) { return PutRipple(x, y, 4, 25, 1, 0.8f, 0.5f, id, 0, 0, kW, kH); }},
      {"PutRotate", true, [](auto x, auto y, auto id) { return PutRotate(id, x, y, x + kW, y + kH, 30, 0, 0, kW, kH); }},
      {"PutRotateTile", true,
       [](auto x, auto y, auto id) { return PutRotateTile(id, x, y, x + kW, y + kH, 200, 0, 0, kW, kH); }},
      {"PutRotateZoom", true,
       [](auto x, auto y, auto id) { return PutRotateZoom(id, x, y, x + kW, y + kH, -45, 1.5f, 0, 0, kW, kH); }},
      {"PutRotateZoomTile", true,
       [](auto x, auto y, auto id) { return PutRotateZoomTile(id, x, y, x + kW, y + kH, 10, 0.6f, 0, 0, kW, kH); }},
      {"PutFloor", true,
       [](auto x, auto y, auto id) {
         // Takes a destination rectangle instead of a position, as the rotating members do; x + kW
         // and y + kH give it the size of the source.
         return PutFloor(id, x, y, x + kW, y + kH, 15, 0.5f, 0.05f, 1.0f, 0.8f, 1.2f, 0, 0, kW, kH);
       }},
      {"PutSmear", true, [](auto x, auto y, auto id) { return PutSmear(x, y, 1, 25, 5, id, 0, 0, kW, kH); }},
      {"PutDisplace", true, [](auto x, auto y, auto id) { return PutDisplace(x, y, 0.5f, id, 0, 0, kW, kH); }},
      {"PutTunnel", false,
       [](auto x, auto y, auto id) {
         // PutTunnel takes no source rectangle and draws from the table made last, so the table is
         // made anew on each call. Otherwise the result would depend on which test or member ran
         // before. Only PutTunnel's result is passed on.
         MakeTunnel(kW, kH, kW, kH, kW / 2, kH / 2, 6.0f, 0.5f, 0, 0);
         return PutTunnel(x, y, 3, 7, id);
       }},
      {"PutGlow", true,
       [](auto x, auto y, auto id) { return PutGlow(x, y, 1, 2, 0, kGlowUp | kGlowDown | kGlowLeft | kGlowRight, 1, id, 0, 0, kW, kH); }},
  };
}

class BlendFrameTest : public BlendTest {
 protected:
  // A sprite-like picture: an ellipse of varied colours on transparent black.
  DrawObjectId MakeSprite() {
    return MakeObject(kW, kH, [](int x, int y) {
      const int dx = x - 20, dy = y - 15;
      // Half axes of 20 and 15 fill the 40 x 30 object. At (0, 15) the sum is 400 * 9 = 3600, just
      // inside; the corner (0, 0) gives 7200 and stays 0. Both opaque and transparent pixels
      // therefore reach every member.
      return dx * dx * 9 + dy * dy * 16 <= 3600 ? static_cast<uint32_t>(0x1000 + x * 1237 + y * 3119) & 0xFFFF
                                                : 0u;
    });
  }
  // Fills the back buffer with a pattern and gives its pixels.
  std::vector<uint32_t> Pattern() {
    std::vector<uint32_t> out;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) {
        // A step right adds 97 and a step down 1031, modulo 65536, so neighbours differ and a
        // pixel drawn one place off shows up.
        const uint32_t v = static_cast<uint32_t>(x * 97 + y * 1031) & 0xFFFF;
        SetBack(x, y, v);
        // Row by row, 300 to a row, so (x, y) is at index y * 300 + x. Snapshot keeps the same
        // order.
        out.push_back(v);
      }
    return out;
  }
  std::vector<uint32_t> Snapshot() {
    std::vector<uint32_t> out;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) out.push_back(Back(x, y));
    return out;
  }
};

// Draws twice from the same start, once with the full display as clip and once with the small one,
// and uses the first picture as the reference for the second. This catches a member that restarts
// its gradient, rotation or source at the clip's edge instead of at its own origin.
TEST_F(BlendFrameTest, EveryMemberClipsAgainstTheClipRectAsPutDoes) {
  Start();
  DrawObjectId sprite = MakeSprite();
  const int clip[4] = {10, 20, 110, 120};
  // Across the clip's left and top edges, then its right and bottom edges.
  const int places[2][2] = {{-5, 8}, {90, 105}};
  for (const Member& m : AllMembers())
    for (const auto& at : places) {
      // Unclipped but for the display's edges...
      const std::vector<uint32_t> before = Pattern();
      // Both draws start from the same blend state, so that nothing carried over from an earlier
      // draw can make the two pictures differ.
      ktDraw::ResetBlendState();
      ASSERT_EQ(m.put(at[0], at[1], sprite), 1) << m.name;
      const std::vector<uint32_t> whole = Snapshot();
      // ...then clipped: the same pixels inside the ClipRect, none outside.
      Pattern();
      ktDraw::ResetBlendState();
      ktDraw::SetClip(clip[0], clip[1], clip[2], clip[3]);
      ASSERT_EQ(m.put(at[0], at[1], sprite), 1) << m.name;
      // Back to the whole display, or the next member's reference picture would be clipped as
      // well.
      ktDraw::SetClip(0, 0, 300, 400);
      const std::vector<uint32_t> clipped = Snapshot();
      int changedInside = 0, wrong = 0;
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
          const size_t i = static_cast<size_t>(y) * 300 + x;
          // Right and bottom are exclusive: with this clip, column 109 is inside and column 110 is
          // not.
          const bool inside = x >= clip[0] && x < clip[2] && y >= clip[1] && y < clip[3];
          // Guards against an empty success: a member that drew nothing would otherwise pass the
          // comparison below.
          if (inside && whole[i] != before[i]) ++changedInside;
          if (clipped[i] != (inside ? whole[i] : before[i])) ++wrong;
        }
      EXPECT_GT(changedInside, 0) << m.name << " at " << at[0] << ", " << at[1];
      EXPECT_EQ(wrong, 0) << m.name << " at " << at[0] << ", " << at[1];
    }
}

TEST_F(BlendFrameTest, CopyShapedMembersClipTheSourceRectangleAsPut) {
  Start();
  // The added 1 keeps the first pixel from being 0, which would be skipped as transparent. Values
  // wrap at 65536, so (135, 218) does become 0; the checks below read other pixels.
  DrawObjectId id = MakeObject(300, 300, [](int x, int y) { return static_cast<uint32_t>(1 + x + 300 * y) & 0xFFFF; });
  auto source = [](int x, int y) { return static_cast<uint32_t>(1 + x + 300 * y) & 0xFFFF; };
  // Keeping every channel copies the source unchanged.
  ASSERT_EQ(ktDraw::PutChannels(-20, 10, 1, 1, 1, id, 0, 0, 50, 50), 1);
  // Starting at -20 cuts 20 source columns, so screen column 0 shows source column 20, and the 30
  // columns left end at screen column 29.
  EXPECT_EQ(Back(0, 10), source(20, 0));
  EXPECT_EQ(Back(29, 59), source(49, 49));
  EXPECT_EQ(Back(30, 10), 0u);
  ASSERT_EQ(ktDraw::PutChannels(280, 390, 1, 1, 1, id, 0, 0, 50, 50), 1);
  // Only 300 - 280 = 20 columns and 400 - 390 = 10 rows fit, so the last pixel on the screen is
  // source (19, 9).
  EXPECT_EQ(Back(299, 399), source(19, 9));
  ktDraw::ClearScreen();
  ktDraw::SetClip(10, 20, 110, 120);
  ASSERT_EQ(ktDraw::PutChannels(0, 0, 1, 1, 1, id, 0, 0, 300, 300), 1);
  EXPECT_EQ(Back(10, 20), source(10, 20));
  EXPECT_EQ(Back(109, 119), source(109, 119));
  EXPECT_EQ(Back(9, 20), 0u);
  EXPECT_EQ(Back(110, 119), 0u);
  ktDraw::SetClip(0, 0, 300, 400);
  // Clipped away: nothing to draw, and no surface is touched.
  platform::InjectFailure("IDirectDrawSurface::Lock");
  // With the failure armed, a member that locked a surface would give 0. A result of 1 shows that
  // the clipping was settled before any lock.
  EXPECT_EQ(ktDraw::PutFade(310, 0, 31, id, 0, 0, 50, 50), 1);
  EXPECT_EQ(ktDraw::PutFade(-60, 0, 31, id, 0, 0, 50, 50), 1);
  EXPECT_EQ(ktDraw::PutRotate(id, 300, 0, 350, 50, 10, 0, 0, 50, 50), 1);
}

TEST_F(BlendFrameTest, OnA32BitDisplayEveryMemberDrawsNothingAndGivesZero) {
  Start(platform::LayoutXrgb8888());
  DrawObjectId sprite = MakeSprite();
  for (const Member& m : AllMembers()) {
    const std::vector<uint32_t> before = Pattern();
    EXPECT_EQ(m.put(60, 70, sprite), 0) << m.name;
    EXPECT_TRUE(Snapshot() == before) << m.name;
  }
}

TEST_F(BlendFrameTest, ALockFailureGivesZeroLeavesTheBackBufferAndUnlocksTheSource) {
  Start();
  DrawObjectId sprite = MakeSprite();
  for (int failing : {0, 1})  // the source's lock, then the back buffer's
    for (const Member& m : AllMembers()) {
      // Painted before the failure is armed, so that the count below applies to the member's own
      // locks.
      const std::vector<uint32_t> before = Pattern();
      // The second argument is how many locks succeed first: 0 fails the source's lock, 1 lets it
      // through and fails the back buffer's.
      platform::InjectFailure("IDirectDrawSurface::Lock", failing, 1);
      EXPECT_EQ(m.put(60, 70, sprite), 0) << m.name << ", lock " << failing;
      platform::ClearFailures();
      EXPECT_TRUE(Snapshot() == before) << m.name;
      DDSURFACEDESC desc{};
      desc.dwSize = sizeof desc;
      // A fresh lock on the source shows whether the member released its own after failing.
      // DirectDraw needs dwSize filled in before the call.
      ASSERT_EQ(ktDraw::ObjectSurface(sprite)->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK) << m.name;
      ktDraw::ObjectSurface(sprite)->Unlock(nullptr);
    }
}

TEST_F(BlendFrameTest, IdsThatNameNoSurfaceAndRectanglesOutsideTheObjectDrawNothing) {
  Start();
  DrawObjectId sprite = MakeSprite();
  const std::vector<uint32_t> before = Pattern();
  for (const Member& m : AllMembers())
    for (DrawObjectId id : {-1, 1024, 900})  // out of range, out of range, a free slot
      EXPECT_EQ(m.put(60, 70, id), 0) << m.name << ", id " << id;
  // A rectangle reaching past the object (kW x kH + 1 rows), for each shape.
  EXPECT_EQ(ktDraw::PutFade(60, 70, 31, sprite, 0, 0, kW + 1, kH), 0);
  EXPECT_EQ(ktDraw::PutFade(60, 70, 31, sprite, -1, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutRotate(sprite, 60, 70, 100, 100, 0, 0, 0, kW, kH + 2), 0);
  EXPECT_EQ(ktDraw::PutGlow(60, 70, 0, 0, 0, ktDraw::kGlowRight, 1, sprite, 0, -3, kW, kH), 0);
  // The tunnel's source size comes from its table, not from a rectangle. Making the table for 41
  // columns succeeds, as no object is involved yet; drawing the 40 column sprite with it is what
  // gets refused.
  ASSERT_EQ(ktDraw::MakeTunnel(kW + 1, kH, 50, 50, 25, 25, 4.0f, 0.0f, 0, 0), 1);
  EXPECT_EQ(ktDraw::PutTunnel(60, 70, 0, 0, sprite), 0);
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(BlendFrameTest, ArgumentsOutsideTheirRangeAreRefused) {
  Start();
  DrawObjectId sprite = MakeSprite();
  const std::vector<uint32_t> before = Pattern();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ktDraw::PutBlur(60, 70, 0, sprite, 0, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutBlur(60, 70, -3, sprite, 0, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutRotateZoom(sprite, 60, 70, 100, 100, 0, 0.0f, 0, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutRotateZoomTile(sprite, 60, 70, 100, 100, 0, nan, 0, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutFloor(sprite, 60, 70, 100, 100, 0, nan, 0.1f, 1, 1, 1, 0, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutSmear(60, 70, 4, 3, 0, sprite, 0, 0, kW, kH), 0);
  EXPECT_EQ(ktDraw::PutSmear(60, 70, -1, 3, 0, sprite, 0, 0, kW, kH), 0);
  // Has to come before the MakeTunnel calls, while there is no table to draw from.
  EXPECT_EQ(ktDraw::PutTunnel(60, 70, 0, 0, sprite), 0);  // no table yet
  struct TunnelArgs {
    int32_t tw, th, w, h, shape, rule;
    float sharpness;
  };
  // Each row spoils one argument and leaves the others acceptable, so a refusal can be put down to
  // that argument.
  for (const TunnelArgs& a : {TunnelArgs{0, 10, 10, 10, 0, 0, 1.0f}, TunnelArgs{10, 40000, 10, 10, 0, 0, 1.0f},
                              TunnelArgs{10, 10, 2049, 10, 0, 0, 1.0f}, TunnelArgs{10, 10, 10, 0, 0, 0, 1.0f},
                              TunnelArgs{10, 10, 10, 10, 3, 0, 1.0f}, TunnelArgs{10, 10, 10, 10, 0, 2, 1.0f},
                              TunnelArgs{10, 10, 10, 10, 0, 0, nan}})
    EXPECT_EQ(ktDraw::MakeTunnel(a.tw, a.th, a.w, a.h, 5, 5, a.sharpness, 0.0f, a.shape, a.rule), 0) << a.tw;
  EXPECT_EQ(ktDraw::PutTunnel(60, 70, 0, 0, sprite), 0);  // the refusals made no table
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(BlendFrameTest, ASourceOfZerosLeavesTheBackBufferForEveryMemberWithTheTransparencyTest) {
  Start();
  DrawObjectId empty = MakeObject(kW, kH, [](int, int) { return 0u; });
  for (const Member& m : AllMembers()) {
    const std::vector<uint32_t> before = Pattern();
    ASSERT_EQ(m.put(60, 70, empty), 1) << m.name;
    const bool same = Snapshot() == before;
    // Works both ways: members with the test must leave the pattern alone, while PutRipple and
    // PutTunnel must change it by writing the zeros.
    EXPECT_EQ(same, m.skipsZero) << m.name;
  }
}

}  // namespace
