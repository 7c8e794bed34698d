// Pens, brushes, lines, rectangles, polygons and Bezier curves on DCs.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "tests/support/test_canvas.h"
#include "tests/support/platform_fixture.h"

using gdi_test::TestCanvas;

namespace {

using Pixel = std::pair<int, int>;

// Collects the coordinates whose raw value differs from the background, so a test can compare a
// whole drawing with an expected set and a stray pixel fails as surely as a missing one. Values
// are compared in the canvas's own layout, not as COLORREFs.
std::set<Pixel> Ink(const TestCanvas& c, uint32_t background = 0) {
  std::set<Pixel> out;
  for (int y = 0; y < c.Pixels().height; ++y)
    for (int x = 0; x < c.Pixels().width; ++x)
      if (c.Raw(x, y) != background) out.insert({x, y});
  return out;
}

// A 565 canvas with a DC drawing on it; the DC's objects are put back and
// the ones made here deleted at the end.
struct Drawing {
  // Must stay declared before dc: members are initialised in this order, and dc is created on this
  // canvas's pixels.
  TestCanvas canvas;
  HDC dc;
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  explicit Drawing(int w = 24, int h = 16, platform::PixelLayout layout = platform::LayoutRgb565())
      : canvas(w, h, layout), dc(platform::CreateSurfaceDC(canvas.Pixels())) {}
  // Hands the pen and brush over to the Drawing, which deletes them at the end; null leaves the
  // DC's own object in place. Call it once per kind: a second pen would overwrite oldPen, and the
  // destructor would then select the first test pen instead of the DC's own.
  void Use(HPEN pen, HBRUSH brush = nullptr) {
    if (pen) oldPen = SelectObject(dc, pen);
    if (brush) oldBrush = SelectObject(dc, brush);
  }
  ~Drawing() {
    // SelectObject returns the object it replaces, which is how the test's pen is got back for
    // deletion. This has to come before DeleteObject, which refuses a pen that is still selected.
    HGDIOBJ pen = oldPen ? SelectObject(dc, oldPen) : nullptr;
    HGDIOBJ brush = oldBrush ? SelectObject(dc, oldBrush) : nullptr;
    EXPECT_TRUE(!pen || DeleteObject(pen));
    EXPECT_TRUE(!brush || DeleteObject(brush));
    platform::DeleteSurfaceDC(dc);
    // Each test that uses a Drawing thus also checks for writes outside the pixels, whatever else
    // it looks at.
    EXPECT_TRUE(canvas.GuardsIntact());
  }
};

constexpr uint32_t kWhite565 = 0xFFFF;

using GdiPrimitives = testsupport::PlatformTest;

}  // namespace

TEST_F(GdiPrimitives, OnePixelLinesLeaveOutTheirLastPixelAndClipExactly) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    std::set<Pixel> pixels;
  };
  // In the shallow case y grows by 2/6 per pixel and is rounded: x = 1 gives 0.33, row 0; x = 2
  // gives 0.67, row 1; x = 5 gives 1.67, row 2.
  const Case cases[] = {
      {"right", 2, 3, 7, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"left", 7, 3, 2, 3, {{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}}},
      {"down", 4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},
      {"diagonal", 1, 1, 5, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {"nothing", 5, 5, 5, 5, {}},
      // From far outside: only the pixels inside, the ones the whole line has.
      {"through", -100, -100, 100, 100, {}},
      {"far row", -2000000000, 9, 2000000000, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    d.Use(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    POINT previous{};
    ASSERT_TRUE(MoveToEx(d.dc, c.x0, c.y0, &previous));
    ASSERT_TRUE(LineTo(d.dc, c.x1, c.y1));
    std::set<Pixel> expected = c.pixels;
    // The canvas is 24 x 16, so the diagonal shows 16 pixels, (0, 0) to (15, 15), before it leaves
    // at the bottom.
    if (std::string(c.name) == "through")
      for (int i = 0; i < 16; ++i) expected.insert({i, i});
    // The ends lie 4,000,000,000 apart, more than a signed 32-bit int holds, so this case also
    // covers overflow in the line's length.
    if (std::string(c.name) == "far row")
      for (int x = 0; x < 24; ++x) expected.insert({x, 9});
    EXPECT_EQ(Ink(d.canvas), expected);
    POINT now{};
    // MoveToEx reports the position it replaces, so this move serves only to read where LineTo
    // ended.
    MoveToEx(d.dc, 0, 0, &now);
    EXPECT_EQ(now.x, c.x1);  // LineTo moved the current position to its end
    EXPECT_EQ(now.y, c.y1);
  }
}

TEST_F(GdiPrimitives, WidePensHaveRoundEndsCentredOnThePixels) {
  Drawing d(40, 24);
  d.Use(CreatePen(PS_SOLID, 5, RGB(255, 255, 255)));
  MoveToEx(d.dc, 5, 10, nullptr);
  LineTo(d.dc, 25, 10);
  int32_t l, t, r, b;
  // The right and bottom edges are exclusive. Vertically the pen spans 10.5 - 2.5 = 8 to 10.5 +
  // 2.5 = 13, so rows 8 to 12 are inked.
  ASSERT_TRUE(d.canvas.InkBox(0, l, t, r, b));
  EXPECT_EQ(l, 3);  // 2.5 pixels around the centres 5.5 and 25.5
  EXPECT_EQ(r, 28);
  EXPECT_EQ(t, 8);
  EXPECT_EQ(b, 13);
  EXPECT_EQ(d.canvas.Raw(3, 10), kWhite565);
  // The centre of this pixel, (3.5, 8.5), is 2 away from (5.5, 10.5) on both axes, about 2.83 in
  // all and beyond the radius of 2.5. Pixel (3, 10) is only 2 away.
  EXPECT_EQ(d.canvas.Raw(3, 8), 0u);  // the rounded corner of the end
  EXPECT_EQ(d.canvas.Raw(15, 8), kWhite565);
}

TEST_F(GdiPrimitives, RectanglesFillWithTheBrushInsideTheExclusiveEdges) {
  struct Case {
    const char* name;
    LOGBRUSH brush;
    int mode;
    uint32_t inside, hatch;  // raw values off the hatch at (5, 4) and on it at (3, 3)
  };
  // The canvas starts out as 0x1234, which equals none of the three colours, so an untouched pixel
  // can be told from a drawn one.
  const uint32_t red = 0xF800, blue = 0x001F, green = 0x07E0, before = 0x1234;
  const Case cases[] = {
      {"solid", {BS_SOLID, RGB(255, 0, 0), 0}, OPAQUE, red, red},
      {"hollow", {BS_HOLLOW, 0, 0}, OPAQUE, before, before},
      {"hatched opaque", {BS_HATCHED, RGB(255, 0, 0), HS_DIAGCROSS}, OPAQUE, blue, red},
      {"hatched transparent", {BS_HATCHED, RGB(255, 0, 0), HS_DIAGCROSS}, TRANSPARENT, before, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    d.canvas.Fill(before);
    d.Use(CreatePen(PS_SOLID, 1, RGB(0, 255, 0)), CreateBrushIndirect(&c.brush));
    // Blue can only come from the gaps of an opaque hatch; no pen or brush here uses it.
    SetBkColor(d.dc, RGB(0, 0, 255));
    SetBkMode(d.dc, c.mode);
    ASSERT_TRUE(Rectangle(d.dc, 2, 1, 9, 7));
    int32_t l, t, r, b;
    // With the hollow brush the outline alone has to give this box: columns 2 to 8 and rows 1 to
    // 6.
    ASSERT_TRUE(d.canvas.InkBox(before, l, t, r, b));
    EXPECT_EQ(l, 2);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(b, 7);
    for (Pixel p : {Pixel{2, 1}, Pixel{8, 1}, Pixel{2, 6}, Pixel{8, 6}, Pixel{5, 1}, Pixel{8, 3}})
      EXPECT_EQ(d.canvas.Raw(p.first, p.second), green) << p.first << "," << p.second;
    // Here x - y = 1, beside the hatch line: the gap takes the background colour in OPAQUE mode
    // and keeps the old pixel in TRANSPARENT mode.
    EXPECT_EQ(d.canvas.Raw(5, 4), c.inside);
    EXPECT_EQ(d.canvas.Raw(3, 3), c.hatch);  // x - y = 0: on a diagonal of the hatch
  }
}

TEST_F(GdiPrimitives, PolygonsFillByTheAlternateRuleAndOutlineThroughTheirCorners) {
  // A five-pointed star drawn in one stroke: its centre is covered twice and
  // so stays empty.
  const POINT star[] = {{20, 2}, {31, 29}, {6, 12}, {34, 12}, {9, 29}};
  Drawing d(40, 32);
  d.Use(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)), CreateSolidBrush(RGB(255, 0, 0)));
  ASSERT_TRUE(Polygon(d.dc, star, 5));
  EXPECT_EQ(d.canvas.Raw(20, 17), 0u);      // the centre
  EXPECT_EQ(d.canvas.Raw(20, 8), 0xF800u);  // inside the top point
  // A line leaves out its last pixel, but in a closed outline each corner is also the start of an
  // edge, so all five are white, over the fill.
  for (const POINT& p : star) EXPECT_EQ(d.canvas.Raw(p.x, p.y), kWhite565) << p.x << "," << p.y;
  EXPECT_FALSE(Polygon(d.dc, star, 1));
}

TEST_F(GdiPrimitives, BezierCurvesStartAtTheFirstPointAndLeaveOutTheLast) {
  Drawing d;
  d.Use(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  const POINT arch[] = {{2, 12}, {2, 2}, {18, 2}, {18, 12}};
  ASSERT_TRUE(PolyBezier(d.dc, arch, 4));
  EXPECT_EQ(d.canvas.Raw(2, 12), kWhite565);
  EXPECT_EQ(d.canvas.Raw(18, 12), 0u);
  int32_t l, t, r, b;
  ASSERT_TRUE(d.canvas.InkBox(0, l, t, r, b));
  EXPECT_EQ(t, 5);  // the curve's top, (12 + 3 * 2 + 3 * 2 + 12) / 8 = 4.5, rounded
  EXPECT_EQ(l, 2);
  // The edge is exclusive, so column 18 is inked although the end point (18, 12) is not: the curve
  // reaches that column higher up.
  EXPECT_EQ(r, 19);
  // Every pixel touches the next one: no gaps along the curve.
  std::set<Pixel> ink = Ink(d.canvas);
  // One neighbour among the eight around is enough, because the two ends of the curve have no more
  // than that to offer.
  for (Pixel p : ink) {
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && ink.count({p.first + dx, p.second + dy});
    EXPECT_GE(neighbours, 1) << p.first << "," << p.second;
  }
  // The count must be one start point plus three for each curve; three points do not make up one.
  EXPECT_FALSE(PolyBezier(d.dc, arch, 3));
  const POINT far[] = {{0, 0}, {8000000, 0}, {0, 5}, {10, 10}};
  // The count is right this time; the call fails because of the control point at x = 8000000.
  EXPECT_FALSE(PolyBezier(d.dc, far, 4));
}

TEST_F(GdiPrimitives, ShapesTakeEachLayoutsColoursAndStayInsideThePixels) {
  const platform::PixelLayout layouts[] = {platform::LayoutRgb565(), platform::LayoutRgb555(),
                                           platform::LayoutRgb888(), platform::LayoutXrgb8888()};
  // The same RGB(255, 0, 0) as raw values, in the order of the layouts above. In 565 red is the
  // top five bits, in 555 it sits one bit lower.
  const uint32_t reds[] = {0xF800, 0x7C00, 0xFF0000, 0xFF0000};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(layouts[i].bitsPerPixel);
    Drawing d(20, 20, layouts[i]);
    d.Use(CreatePen(PS_SOLID, 9, RGB(255, 0, 0)), CreateHatchBrush(HS_CROSS, RGB(255, 0, 0)));
    // The shapes from here on reach past the canvas on several sides; the guard check in the
    // destructor of Drawing catches any write that is not clipped.
    MoveToEx(d.dc, -30, 10, nullptr);
    LineTo(d.dc, 50, 10);
    const POINT big[] = {{-50, -50}, {70, -50}, {70, 70}, {-50, 70}};
    Polygon(d.dc, big, 4);
    Rectangle(d.dc, -5, -5, 40, 40);
    const POINT curve[] = {{-20, 0}, {10, 40}, {30, -20}, {40, 25}};
    PolyBezier(d.dc, curve, 4);
    EXPECT_EQ(d.canvas.Raw(10, 10), reds[i]);
    EXPECT_EQ(d.canvas.Raw(8, 0), reds[i]);  // the hatch's column
  }
}

TEST_F(GdiPrimitives, PensAndBrushesAreObjectsOfTheirOwn) {
  EXPECT_EQ(CreatePen(1 /* dashed */, 1, 0), nullptr);
  // The HS_ values run from 0 to 5, so 6 is the first that names no hatch.
  LOGBRUSH unknownHatch{BS_HATCHED, 0, 6};
  EXPECT_EQ(CreateBrushIndirect(&unknownHatch), nullptr);

  HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  // GetObjectA returns the number of bytes it filled in, so the full size means that the whole
  // LOGPEN is valid.
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6));
  LOGBRUSH lb{};
  GetObjectA(hatch, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<uintptr_t>(HS_DIAGCROSS));

  TestCanvas canvas(4, 4, platform::LayoutRgb565());
  HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
  HGDIOBJ previous = SelectObject(dc, pen);
  // A new DC starts with the stock black pen selected, and that is the object to put back.
  EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(pen));
  // The hatch brush was never selected into a DC, so it can be deleted straight away.
  EXPECT_TRUE(DeleteObject(hatch));
  platform::DeleteSurfaceDC(dc);
}
