// Fonts, text drawing and line breaking.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/font_matcher.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdi/text_layout.h"
#include "platform/text_encoding.h"
#include "tests/platform/gdi/test_canvas.h"

using gdi_test::TestCanvas;
using namespace platform::gdi;

namespace {

LOGFONTA Font(const char* face, LONG height, LONG weight = FW_NORMAL, LONG escapement = 0) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A 5-6-5 canvas with a surface DC and a selected font.
struct TextCanvas {
  TestCanvas canvas;
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  TextCanvas(int w, int h, const LOGFONTA& lf, uint32_t background)
      : canvas(w, h, platform::LayoutRgb565()), dc(nullptr), font(nullptr), old(nullptr) {
    canvas.Fill(background);
    dc = platform::CreateSurfaceDC(canvas.Pixels());
    font = CreateFontIndirectA(&lf);
    old = SelectObject(dc, font);
  }
  ~TextCanvas() {
    SelectObject(dc, old);
    DeleteObject(font);
    platform::DeleteSurfaceDC(dc);
  }
  SIZE Extent(const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
  }
};

constexpr uint32_t kGreen565 = 0x07E0;
constexpr uint32_t kNavy565 = 0x0010;
constexpr uint32_t kWhite565 = 0xFFFF;

}  // namespace

struct FaceCase {
  const char* face;  // CP932
  bool bold;
  const char* family;
};

TEST(GdiFonts, FaceNamesFindTheMetricCompatibleFonts) {
  const FaceCase cases[] = {
      {"Times New Roman", false, "Liberation Serif"},
      {"Times New Roman", true, "Liberation Serif"},
      {"ＭＳ Ｐ明朝", false, "IPAPMincho"},
      {"ＭＳ Ｐゴシック", false, "IPAPGothic"},
      {"MS PMincho", false, "IPAPMincho"},
      {"MS PGothic", true, "IPAPGothic"},
      {"標準明朝", false, "IPAMincho"},
      {"標準ゴシック", false, "IPAGothic"},
  };
  for (const FaceCase& c : cases) {
    std::string utf8 = platform::Cp932ToUtf8(c.face);
    SCOPED_TRACE(utf8);
    FaceLocation location = MatchFace(utf8, c.bold, false);
    ASSERT_TRUE(location.found);
    EXPECT_EQ(location.family, c.family);
  }
  EXPECT_TRUE(MatchFace("Times New Roman", true, false).bold);
  EXPECT_FALSE(MatchFace(platform::Cp932ToUtf8("ＭＳ Ｐゴシック"), true, false).bold);  // emboldened instead
}

TEST(GdiFonts, HeightsGiveTheCellOrTheEm) {
  TextCanvas cell(10, 10, Font("Times New Roman", 20), 0);
  EXPECT_EQ(cell.Extent("Hello").cy, 20);
  TextCanvas em(10, 10, Font("Times New Roman", -20), 0);
  EXPECT_GT(em.Extent("Hello").cy, 20);  // ascent plus descent exceed the em
  EXPECT_GT(em.Extent("Hello").cx, cell.Extent("Hello").cx);
  EXPECT_EQ(cell.Extent("").cx, 0);
}

TEST(GdiFonts, BoldIsWiderWithABoldFaceAndWhenEmboldened) {
  for (const char* face : {"Times New Roman", "ＭＳ Ｐゴシック"}) {
    TextCanvas regular(10, 10, Font(face, 20, FW_NORMAL), 0);
    TextCanvas bold(10, 10, Font(face, 20, FW_BOLD), 0);
    EXPECT_GT(bold.Extent("TIME 0123").cx, regular.Extent("TIME 0123").cx) << platform::Cp932ToUtf8(face);
  }
}

TEST(GdiText, OpaqueFillsTheCellsTransparentOnlyDrawsGlyphs) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
    TextCanvas t(200, 60, Font("Times New Roman", 20), kGreen565);
    SetTextColor(t.dc, 0xFFFFFF);
    SetBkColor(t.dc, 0x800000);
    if (mode == TRANSPARENT) SetBkMode(t.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(t.dc, 10, 20, "TIME: 42", 8));
    SIZE extent = t.Extent("TIME: 42");
    int32_t l, tp, r, b;
    ASSERT_TRUE(t.canvas.InkBox(kGreen565, l, tp, r, b));
    EXPECT_GE(l, 10);
    EXPECT_GE(tp, 20);
    EXPECT_LE(r, 10 + extent.cx + 2);
    EXPECT_LE(b, 20 + extent.cy);
    EXPECT_GT(t.canvas.Count(kWhite565), 10);
    if (mode == OPAQUE) {
      EXPECT_EQ(l, 10);
      EXPECT_EQ(tp, 20);
      EXPECT_EQ(b, 20 + extent.cy);
      EXPECT_GT(t.canvas.Count(kNavy565), extent.cx * extent.cy / 2);
      // No green is left inside the cells.
      for (int y = 20; y < 20 + extent.cy; ++y)
        for (int x = 10; x < 10 + extent.cx; ++x) ASSERT_NE(t.canvas.Raw(x, y), kGreen565) << x << "," << y;
    } else {
      EXPECT_EQ(t.canvas.Count(kNavy565), 0);
    }
  }
}

TEST(GdiText, JapaneseFacesDrawJapaneseText) {
  for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック", "Times New Roman"}) {
    SCOPED_TRACE(platform::Cp932ToUtf8(face));
    TextCanvas t(200, 40, Font(face, 24), 0);
    SetTextColor(t.dc, 0xFFFFFF);
    SetBkMode(t.dc, TRANSPARENT);
    const char* text = "クイロン！！";
    TextOutA(t.dc, 0, 0, text, static_cast<int>(std::strlen(text)));
    // Six full-width glyphs, from the face or its fallback.
    EXPECT_GT(t.canvas.CountNot(0), 100);
    EXPECT_GT(t.Extent(text).cx, 6 * 12);
  }
}

TEST(GdiText, ABaselineTurnedBy90DegreesRunsUpwards) {
  TextCanvas t(100, 200, Font("Times New Roman", 20, FW_NORMAL, 900), 0);
  SetTextColor(t.dc, 0xFFFFFF);
  SetBkMode(t.dc, TRANSPARENT);
  TextOutA(t.dc, 40, 150, "LIFE 03", 7);
  TextCanvas flat(10, 10, Font("Times New Roman", 20), 0);
  SIZE extent = flat.Extent("LIFE 03");
  int32_t l, tp, r, b;
  ASSERT_TRUE(t.canvas.InkBox(0, l, tp, r, b));
  EXPECT_GE(l, 40);
  EXPECT_LE(r, 40 + 20);
  EXPECT_LE(b, 151);
  EXPECT_GT(b - tp, extent.cx * 3 / 4);  // as tall as the line is long
  EXPECT_LT(r - l, extent.cx / 2);
}

TEST(GdiText, DrawingNeverLeavesThePixels) {
  TextCanvas t(30, 12, Font("Times New Roman", 40), 0);
  SetTextColor(t.dc, 0xFFFFFF);
  SetBkColor(t.dc, 0x800000);
  for (int x : {-50, -5, 10, 25, 1000})
    for (int y : {-30, -5, 5, 1000}) TextOutA(t.dc, x, y, "Wg", 2);
  RECT r{-20, -20, 60, 60};
  DrawTextA(t.dc, "some words here", -1, &r, DT_WORDBREAK | DT_CENTER);
  TextCanvas turned(30, 12, Font("Times New Roman", 40, FW_BOLD, 450), 0);
  TextOutA(turned.dc, 5, 5, "Wg", 2);
  EXPECT_TRUE(t.canvas.GuardsIntact());
  EXPECT_TRUE(turned.canvas.GuardsIntact());
  EXPECT_GT(t.canvas.CountNot(0), 0);
}

TEST(GdiDrawText, CalcRectMeasuresAndDrawsNothing) {
  TextCanvas t(300, 300, Font("Times New Roman", 20), kGreen565);
  const char* text = "The quick brown fox jumps over the lazy dog";
  RECT wide{0, 0, 1000, 0};
  int oneLine = DrawTextA(t.dc, text, -1, &wide, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  RECT narrow{0, 0, 80, 0};
  int manyLines = DrawTextA(t.dc, text, -1, &narrow, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(oneLine, 20);
  EXPECT_EQ(wide.bottom, 20);
  EXPECT_GE(manyLines, 4 * 20);
  EXPECT_EQ(manyLines % 20, 0);
  EXPECT_LE(narrow.right, 80);
  EXPECT_EQ(t.canvas.CountNot(kGreen565), 0);
}

TEST(GdiDrawText, AlignmentPlacesEachLine) {
  for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
    SCOPED_TRACE(align);
    TextCanvas t(300, 100, Font("Times New Roman", 20), 0);
    SetTextColor(t.dc, 0xFFFFFF);
    SetBkMode(t.dc, TRANSPARENT);
    RECT box{50, 10, 250, 90};
    EXPECT_EQ(DrawTextA(t.dc, "middle", -1, &box, DT_WORDBREAK | DT_NOPREFIX | align), 20);
    int32_t l, tp, r, b;
    ASSERT_TRUE(t.canvas.InkBox(0, l, tp, r, b));
    const int32_t edge = align == DT_LEFT ? l : align == DT_CENTER ? (l + r) / 2 : r;
    EXPECT_NEAR(edge, align == DT_LEFT ? 50 : align == DT_CENTER ? 150 : 250, 3);
    EXPECT_GE(tp, 10);
    EXPECT_LE(b, 30);
  }
}

namespace {
std::vector<std::u32string> Lines(std::u32string_view text, int32_t width, bool wordBreak = true) {
  std::vector<std::u32string> out;
  for (const LineSpan& s : BreakLines(text, [](char32_t) { return 10; }, width, wordBreak))
    out.emplace_back(text.substr(s.begin, s.end - s.begin));
  return out;
}
using L = std::vector<std::u32string>;
}  // namespace

TEST(GdiDrawText, LinesBreakAtSpacesBetweenJapaneseAndInsideLongWords) {
  EXPECT_EQ(Lines(U"aaa bbb", 70), L({U"aaa bbb"}));
  EXPECT_EQ(Lines(U"aaa bbb", 35), L({U"aaa", U"bbb"}));
  EXPECT_EQ(Lines(U"aaa   bbb", 35), L({U"aaa", U"bbb"}));
  EXPECT_EQ(Lines(U"aaaaaa", 35), L({U"aaa", U"aaa"}));
  EXPECT_EQ(Lines(U"ab cdefgh", 35), L({U"ab", U"cde", U"fgh"}));
  EXPECT_EQ(Lines(U"あいうえ", 25), L({U"あい", U"うえ"}));
  EXPECT_EQ(Lines(U"ab\ncd", 1000), L({U"ab", U"cd"}));
  EXPECT_EQ(Lines(U"ab\r\n\ncd", 1000), L({U"ab", U"", U"cd"}));
  EXPECT_EQ(Lines(U"abc", 0), L({U"a", U"b", U"c"}));
  EXPECT_EQ(Lines(U"aaa bbb", 35, false), L({U"aaa bbb"}));
  EXPECT_EQ(StripPrefixes(U"&File && more&"), U"File & more");
}
