// GDI drawing on the back buffer: what each call draws, the objects it makes
// and the drawing context it gives back.
#include <set>

#include "draw/primitives.h"
#include "platform/gdi/gdi_objects.h"
#include "tests/draw/display_fixture.h"

namespace {

using drawtest::DisplayTest;

// Raw 5-6-5 pixels as Back returns them: RGB(255, 0, 0) handed to a draw call fills the top five
// bits and reads back as 0xF800.
constexpr uint32_t kRed = 0xF800, kBlue = 0x001F, kWhite = 0xFFFF;

class PrimitivesTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
    ktDraw::ClearScreen();
  }
};

const POINT kTriangle[] = {{10, 10}, {70, 10}, {40, 60}};

// Mode 0 leaves the inside at the cleared 0, mode 1 mixes line and fill colours, and mode 2 mixes
// the line colour with untouched background. The sets must match exactly, so a stray value fails
// as surely as a missing one.
TEST_F(PrimitivesTest, PolygonModesOutlineAndHatch) {
  struct Case {
    int mode;
    std::set<uint32_t> inside;  // the values found inside the outline
  };
  const Case cases[] = {{0, {0}}, {1, {kRed, kBlue}}, {2, {kRed, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ktDraw::ClearScreen();
    ASSERT_EQ(ktDraw::DrawPolygon(kTriangle, 3, RGB(255, 0, 0), RGB(0, 0, 255), 1, c.mode), 1);
    for (const POINT& p : kTriangle) EXPECT_EQ(Back(p.x, p.y), kRed);
    EXPECT_EQ(Back(40, 9), 0u);  // nothing outside
    std::set<uint32_t> inside;
    // This window stays clear of the outline: at y = 39 the triangle's sides lie near x = 27 and x
    // = 53, and the samples run from 35 to 44.
    for (int y = 15; y < 40; ++y)
      for (int x = 35; x < 45; ++x) inside.insert(Back(x, y));
    EXPECT_EQ(inside, c.inside);
  }
}

TEST_F(PrimitivesTest, EachCallDrawsWithObjectsOfItsOwnAndGivesTheContextBack) {
  const POINT curve[] = {{100, 200}, {100, 150}, {200, 150}, {200, 200}};
  struct Case {
    const char* name;
    std::function<int()> draw;
    int x, y;
    uint32_t value;
  };
  const Case cases[] = {
      {"PutPixel", [] { return ktDraw::PutPixel(5, 6, RGB(255, 255, 255)); }, 5, 6, kWhite},
      {"DrawLine", [] { return ktDraw::DrawLine(0, 300, 299, 300, RGB(0, 0, 255), 3); }, 150, 301, kBlue},
      {"DrawRect fill", [] { return ktDraw::DrawRect(20, 100, 60, 140, RGB(255, 0, 0), RGB(255, 255, 255), 1); },
       40, 120, kRed},
      {"DrawRect outline", [] { return ktDraw::DrawRect(20, 100, 60, 140, RGB(255, 0, 0), RGB(255, 255, 255), 1); },
       59, 139, kWhite},
      {"DrawBezier", [&] { return ktDraw::DrawBezier(curve, 4, RGB(255, 255, 255), 1); }, 100, 200, kWhite},
  };
  ktDraw::DrawLine(0, 0, 1, 1, 0, 1);  // the stock objects exist from here on
  const size_t objects = platform::gdi::ObjectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.draw(), 1);
    EXPECT_EQ(Back(c.x, c.y), c.value);
    EXPECT_EQ(platform::gdi::ObjectCount(), objects);
    // DirectDraw refuses to lock a surface whose device context is still out, so DD_OK shows that
    // the call released it. The unlock lets the next case draw.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(ktDraw::BackBuffer()->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    ktDraw::BackBuffer()->Unlock(nullptr);
  }
  // Starting at -1 keeps a call that writes nothing from passing. The pixel read is the red fill
  // left by the rectangle cases.
  int32_t r = -1, g = -1, b = -1;
  EXPECT_EQ(ktDraw::GetPixelColor(40, 120, r, g, b), 0);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(ktDraw::GetPixelColor(300, 0, r, g, b), -1);
  // A Bézier chain takes one start point plus three per segment, so 3 points are refused.
  EXPECT_EQ(ktDraw::DrawBezier(curve, 3, 0, 1), 0);
}

// SetFont keeps the back buffer's context until EndFont. The same line is drawn twice, so the
// second success shows that the open pass alone caused the first refusal.
TEST_F(PrimitivesTest, NothingIsDrawnWhileATextPassHoldsTheBackBuffer) {
  ktDraw::SetFont("Times New Roman", 12, 0, 0, 0, 0);
  EXPECT_EQ(ktDraw::DrawLine(0, 5, 100, 5, RGB(255, 255, 255), 1), 0);
  ktDraw::EndFont();
  EXPECT_EQ(Back(50, 5), 0u);
  EXPECT_EQ(ktDraw::DrawLine(0, 5, 100, 5, RGB(255, 255, 255), 1), 1);
  EXPECT_EQ(Back(50, 5), kWhite);
}

}  // namespace
