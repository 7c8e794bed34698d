/*
 * Each test starts the display, draws through ktDraw and reads single pixels of the back buffer to
 * see where copies, fills, tints and inversions land. The object's pixel values encode their own
 * source position, so a copy shifted by one pixel or cut at the wrong edge shows up as a mismatch.
 * A background of known colour comes before the drawing, black or white as the case needs. One
 * test reads the platform's call log instead, because an empty copy leaves no pixels to look at.
 */
#include "tests/draw/display_fixture.h"

namespace {

using drawtest::DisplayTest;

// Source pixel (x, y) of a test object carries its own coordinates, never 0.
uint32_t Code(int x, int y) { return static_cast<uint32_t>(1 + x + y * 64); }

class BlitTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
    // Columns with x % 7 == 3 are 0 and the others repeat their code every 64 pixels: (66, 1) is
    // 0, (65, 1) holds Code(1, 1) = 66. The largest code, Code(63, 63) = 4096, fits a 16-bit
    // pixel.
    object_ = MakeObject(300, 300, [](int x, int y) { return (x % 7 == 3) ? 0u : Code(x % 64, y % 64) & 0xFFFF; });
  }
  // Which source pixel landed at (x, y): the back buffer must show exactly
  // source (x - dx, y - dy) inside the rectangle and black elsewhere.
  void ExpectCopied(int dx, int dy, RECT src, RECT dest, const char* what) {
    SCOPED_TRACE(what);
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) {
        bool inside = x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom;
        int sx = x - dx, sy = y - dy;
        uint32_t expected = 0;
        if (inside && sx >= src.left && sx < src.right && sy >= src.top && sy < src.bottom)
          expected = drawtest::PixelOf(ktDraw::ObjectSurface(object_), sx, sy);
        // Mismatches are counted and not reported one by one, since a shifted copy could fail at
        // up to 120000 pixels.
        wrong += Back(x, y) != expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  DrawObjectId object_ = 0;
};

TEST_F(BlitTest, ClippingCases) {
  struct Case {
    const char* what;
    RECT clip;
    int x, y;
    RECT src;
    RECT dest;  // where pixels may land
  };
  const Case cases[] = {
      {"whole", {0, 0, 300, 400}, 60, 180, {0, 0, 165, 36}, {60, 180, 225, 216}},
      {"left edge", {0, 0, 300, 400}, -20, 10, {0, 0, 50, 50}, {0, 10, 30, 60}},
      {"bottom right", {0, 0, 300, 400}, 280, 390, {0, 0, 50, 50}, {280, 390, 300, 400}},
      {"empty at the right", {0, 0, 300, 400}, 300, 0, {0, 0, 50, 50}, {0, 0, 0, 0}},
      {"past the right", {0, 0, 300, 400}, 310, 0, {0, 0, 50, 50}, {0, 0, 0, 0}},
      {"past the left", {0, 0, 300, 400}, -60, 0, {0, 0, 50, 50}, {0, 0, 0, 0}},
      {"inner clip", {10, 20, 110, 120}, 0, 0, {0, 0, 300, 300}, {10, 20, 110, 120}},
  };
  for (const Case& c : cases) {
    ktDraw::ClearScreen();
    ktDraw::SetClip(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    ktDraw::Put(c.x, c.y, object_, c.src.left, c.src.top, c.src.right, c.src.bottom);
    // The offset is destination minus source origin. For "left edge" it is -20, so screen column 0
    // must show source column 20 and 30 of the 50 columns remain.
    ExpectCopied(c.x - c.src.left, c.y - c.src.top, c.src, c.dest, c.what);
  }
}

TEST_F(BlitTest, BlitsIssuedOnlyForRectanglesThatSurviveClipping) {
  platform::EnableCallLog(true);
  platform::ClearCallLog();
  // Cutting the 50 columns beyond x = 300 moves the source right edge to 0, equal to the left one,
  // hence the "0 0 0 50" in the log.
  ktDraw::Put(300, 0, object_, 0, 0, 50, 50);   // empty: handed over
  // Here 60 columns would be cut from 50, so the rectangle turns inside out and is dropped.
  ktDraw::Put(310, 0, object_, 0, 0, 50, 50);   // none
  ktDraw::Put(-60, 0, object_, 0, 0, 50, 50);   // none
  ASSERT_EQ(platform::CallLog().size(), 1u);
  EXPECT_EQ(platform::CallLog()[0], "IDirectDrawSurface::BltFast 300 0 0 0 0 50 0x11");
}

TEST_F(BlitTest, SolidCopyKeepsBlackAndCaptureTakesTheBackBuffer) {
  ktDraw::PutSolid(0, 0, object_, 0, 0, 10, 10);
  EXPECT_EQ(Back(3, 0), 0u);  // black source pixel copied
  EXPECT_EQ(Back(4, 0), Code(4, 0));
  ktDraw::Capture(1, 0, 0, 300, 400);
  EXPECT_EQ(drawtest::PixelOf(ktDraw::ObjectSurface(1), 4, 0), Code(4, 0));
}

TEST_F(BlitTest, ClearBorderBlackensOnlyTheEdges) {
  ktDraw::WhiteScreen();
  ktDraw::ClearBorder(0, 0, 300, 400);
  int black = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) {
      bool edge = x == 0 || y == 0 || x == 299 || y == 399;
      EXPECT_EQ(Back(x, y), edge ? 0u : 0xFFFFu) << x << "," << y;
      black += Back(x, y) == 0;
      // Leaves at the first bad pixel, which also skips the total below.
      if (HasFailure()) return;
    }
  // Two full rows of 300 and two columns of 398, the corners being counted with the rows: 1396.
  EXPECT_EQ(black, 2 * 300 + 2 * 398);
}

TEST_F(BlitTest, FillsOutsideTheSurfaceDrawNothing) {
  ktDraw::WhiteScreen();
  ktDraw::ClearRect(290, 0, 310, 10);  // refused whole by the blitter
  EXPECT_EQ(Back(295, 5), 0xFFFFu);
  // The colour is wider than a 16-bit pixel; only its low half, 0x001F, arrives.
  ktDraw::FillRect(0, 0, 2, 2, 0x1F001F);
  EXPECT_EQ(Back(1, 1), 0x001Fu);
}

TEST_F(BlitTest, TintRectHalvesTowardTheColour) {
  ktDraw::WhiteScreen();
  ktDraw::SetClip(0, 0, 300, 400);
  EXPECT_EQ(ktDraw::TintRect(-10, -10, 5, 5, 0), 1);
  // White halved per RGB565 field: 31, 63, 31 become 15, 31, 15, which packs to 0x7BEF.
  EXPECT_EQ(Back(0, 0), 0x7BEFu);
  EXPECT_EQ(Back(4, 4), 0x7BEFu);
  EXPECT_EQ(Back(5, 5), 0xFFFFu);
  EXPECT_EQ(ktDraw::TintRect(20, 20, 21, 21, 0xF800), 1);
  // The tint colour is halved too: red 31 becomes 15, or 0x7800, added to the halved white.
  EXPECT_EQ(Back(20, 20), 0x7BEFu + 0x7800u);
  // A ClipRect reaching past the surface does not take the tint outside it.
  ktDraw::SetClip(-100, -100, 1000, 1000);
  EXPECT_EQ(ktDraw::TintRect(-100, -100, 1000, 1000, 0), 1);
  EXPECT_EQ(Back(299, 399), 0x7BEFu);
  // The tint works on locked pixels, so a failing Lock must come back as 0.
  platform::InjectFailure("IDirectDrawSurface::Lock", 0, 1);
  EXPECT_EQ(ktDraw::TintRect(0, 0, 5, 5, 0), 0);
}

TEST_F(BlitTest, InvertAreaInvertsThroughGdi) {
  ktDraw::ClearScreen();
  EXPECT_EQ(ktDraw::InvertArea(0, 0, 2, 1), DD_OK);
  EXPECT_EQ(Back(1, 0), 0xFFFFu);
  // The right edge is exclusive: columns 0 and 1 are inverted, column 2 stays black.
  EXPECT_EQ(Back(2, 0), 0u);
}

}  // namespace
