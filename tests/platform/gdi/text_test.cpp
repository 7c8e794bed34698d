// Fonts, text drawing and line breaking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/font_matcher.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdi/text_layout.h"
#include "platform/text_encoding.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_canvas.h"
#include "tests/support/platform_fixture.h"

using gdi_test::TestCanvas;
using namespace platform::gdi;

namespace {

// A positive `height` asks for the cell height, a negative one for the em, and `escapement` counts
// tenths of a degree. The zeroed struct keeps the face name terminated, since at most LF_FACESIZE
// - 1 bytes are copied into it.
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
  // Filling comes before the drawing, so a test can tell ink from `background` by comparing
  // pixels. `old` keeps the DC's first font for the destructor to put back.
  TextCanvas(int w, int h, const LOGFONTA& lf, uint32_t background)
      : canvas(w, h, platform::LayoutRgb565()), dc(nullptr), font(nullptr), old(nullptr) {
    canvas.Fill(background);
    dc = platform::CreateSurfaceDC(canvas.Pixels());
    font = CreateFontIndirectA(&lf);
    old = SelectObject(dc, font);
  }
  // The order matters: GDI does not delete a font while a DC has it selected, so the old one goes
  // back first. The DC goes last here, yet still before `canvas`, whose pixels it draws on and
  // which is destroyed after this body.
  ~TextCanvas() {
    SelectObject(dc, old);
    DeleteObject(font);
    platform::DeleteSurfaceDC(dc);
  }
  // Measures with the font selected in `dc`. The length is in bytes, not characters, and the size
  // starts at zero.
  SIZE Extent(const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
  }
};

constexpr uint32_t kGreen565 = 0x07E0;
// The text colour 0x800000 is a COLORREF, blue in the high byte: blue 0x80 loses its low three
// bits in 5-6-5, 128 >> 3 = 16 = 0x10.
constexpr uint32_t kNavy565 = 0x0010;
constexpr uint32_t kWhite565 = 0xFFFF;

using GdiFonts = testsupport::PlatformTest;
using GdiText = testsupport::PlatformTest;
using GdiDrawText = testsupport::PlatformTest;

}  // namespace

namespace platform::gdi {
extern const unsigned char kEmbeddedFontsConf[];
}

// Every alias of the program's font file finds the font it prefers, so the
// install script must keep installing each of them.
TEST_F(GdiFonts, EveryAliasFindsTheFontItNames) {
  // The bytes are read as a C string, so the array must end in a zero.
  const std::string conf = reinterpret_cast<const char*>(kEmbeddedFontsConf);
  // Group 1 is the face asked for, group 2 the font it prefers. The two elements must touch, with
  // no whitespace between them, for an alias to be seen; the count checked after the loop keeps a
  // pattern that matches nothing from passing.
  const std::regex alias("<family>([^<]+)</family><prefer><family>([^<]+)</family>");
  int aliases = 0;
  for (std::sregex_iterator it(conf.begin(), conf.end(), alias), end; it != end; ++it, ++aliases) {
    SCOPED_TRACE((*it)[1].str());
    for (bool bold : {false, true}) {
      FaceLocation location = MatchFace((*it)[1].str(), bold, false);
      ASSERT_TRUE(location.found);
      EXPECT_EQ(location.family, (*it)[2].str());
    }
  }
  EXPECT_GT(aliases, 0);
  EXPECT_TRUE(MatchFace("Times New Roman", true, false).bold);
  EXPECT_FALSE(MatchFace(platform::Cp932ToUtf8("ＭＳ Ｐゴシック"), true, false).bold);  // emboldened instead
}

// With a font configuration that finds no font at all, each face asked for
// is named once on stderr, however many fonts and texts use it.
TEST_F(GdiFonts, AFaceWithoutAFontFileIsReportedOnce) {
  const std::string config = std::string(QUILLON_TEST_DATA_DIR) + "/empty-fonts.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // font configuration is read.
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  std::string said;
  {
    // The variable must be set before ResetFonts, so that the fonts looked up next come from this
    // file. The block ends before the second ResetFonts, which then brings back the system's fonts
    // for the tests that follow.
    testsupport::ScopedEnv fonts("FONTCONFIG_FILE", config);
    ResetFonts();
    ::testing::internal::CaptureStderr();
    // Three faces in two weights make six fonts, but only two distinct names. The repeated Mincho
    // face comes after another one, so remembering just the last face reported would not be
    // enough.
    for (const char* face : {"ＭＳ Ｐ明朝", "Times New Roman", "ＭＳ Ｐ明朝"})
      for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        TextCanvas t(100, 30, Font(face, 14, weight), 0);
        SetTextColor(t.dc, 0xFFFFFF);
        TextOutA(t.dc, 0, 0, "Start", 5);
        EXPECT_EQ(t.canvas.CountNot(0), 0);  // the text is missing indeed
      }
    said = ::testing::internal::GetCapturedStderr();
  }
  ResetFonts();

  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"" + platform::Cp932ToUtf8("ＭＳ Ｐ明朝") + "\""), 1u) << said;
  EXPECT_EQ(count("\"Times New Roman\""), 1u) << said;
  EXPECT_EQ(count("missing"), 2u) << said;
  EXPECT_TRUE(MatchFace("Times New Roman", false, false).found);  // the system's fonts again
}

// Both fonts ask for 20, but the positive height has to hold ascent and descent together. Its em
// is therefore smaller than 20 and its text narrower than that of the -20 font.
TEST_F(GdiFonts, HeightsGiveTheCellOrTheEm) {
  TextCanvas cell(10, 10, Font("Times New Roman", 20), 0);
  EXPECT_EQ(cell.Extent("Hello").cy, 20);
  TextCanvas em(10, 10, Font("Times New Roman", -20), 0);
  EXPECT_GT(em.Extent("Hello").cy, 20);  // ascent plus descent exceed the em
  EXPECT_GT(em.Extent("Hello").cx, cell.Extent("Hello").cx);
  EXPECT_EQ(cell.Extent("").cx, 0);
}

TEST_F(GdiFonts, BoldIsWiderWithABoldFaceAndInkierWhenEmboldened) {
  const char* text = "TIME 0123";
  TextCanvas regular(10, 10, Font("Times New Roman", 20, FW_NORMAL), 0);
  TextCanvas bold(10, 10, Font("Times New Roman", 20, FW_BOLD), 0);
  EXPECT_GT(bold.Extent(text).cx, regular.Extent(text).cx);
  // A face without a bold is thickened in place: the same advances, more ink.
  for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック"}) {
    SCOPED_TRACE(platform::Cp932ToUtf8(face));
    int ink[2] = {0, 0};
    int32_t width[2] = {0, 0};
    for (int b = 0; b < 2; ++b) {
      TextCanvas t(200, 30, Font(face, 20, b ? FW_BOLD : FW_NORMAL), 0);
      SetTextColor(t.dc, 0xFFFFFF);
      SetBkMode(t.dc, TRANSPARENT);
      TextOutA(t.dc, 0, 0, text, 9);
      ink[b] = t.canvas.CountNot(0);
      width[b] = t.Extent(text).cx;
    }
    EXPECT_EQ(width[1], width[0]);
    // More than a tenth more ink is wanted: with 200 regular pixels the bold text needs at least
    // 221.
    EXPECT_GT(ink[1], ink[0] * 11 / 10);
  }
}

// The title's key line, as the title scene draws it: in the 300-pixel-wide
// window, bold, its last letter whole.
TEST_F(GdiText, TheTitleKeyLineFitsTheWindowInBold) {
  const char* line = "[Space]:Start   [Esc]:Exit   [Return]:Ranking";
  // The canvas is wider than the 300 pixels allowed, so a line that is too long shows as ink
  // beyond 300 instead of being clipped out of sight.
  TextCanvas t(400, 20, Font("ＭＳ Ｐ明朝", 14, FW_BOLD), 0);
  SetTextColor(t.dc, 0xFFFFFF);
  SetBkMode(t.dc, TRANSPARENT);
  TextOutA(t.dc, 0, 0, line, static_cast<int>(std::strlen(line)));
  int32_t l, tp, r, b;
  ASSERT_TRUE(t.canvas.InkBox(0, l, tp, r, b));
  EXPECT_LT(r, 300);
  EXPECT_LE(t.Extent(line).cx, 300);
  // Japanese text in that face still comes from a Mincho face, bold or not.
  for (bool bold : {false, true}) EXPECT_EQ(MatchFace(platform::Cp932ToUtf8("ＭＳ Ｐ明朝"), bold, false).family, "IPAPMincho");
}

TEST_F(GdiText, OpaqueFillsTheCellsTransparentOnlyDrawsGlyphs) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
    // Green is neither the text colour nor the background colour, so any pixel still green was not
    // touched.
    TextCanvas t(200, 60, Font("Times New Roman", 20), kGreen565);
    SetTextColor(t.dc, 0xFFFFFF);
    SetBkColor(t.dc, 0x800000);
    // A new DC starts out opaque, so only the transparent case sets a mode.
    if (mode == TRANSPARENT) SetBkMode(t.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(t.dc, 10, 20, "TIME: 42", 8));
    SIZE extent = t.Extent("TIME: 42");
    int32_t l, tp, r, b;
    ASSERT_TRUE(t.canvas.InkBox(kGreen565, l, tp, r, b));
    EXPECT_GE(l, 10);
    EXPECT_GE(tp, 20);
    // The two extra pixels let the last glyph's ink reach a little past its advance.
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

TEST_F(GdiText, JapaneseFacesDrawJapaneseText) {
  for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック", "Times New Roman"}) {
    SCOPED_TRACE(platform::Cp932ToUtf8(face));
    TextCanvas t(200, 40, Font(face, 24), 0);
    SetTextColor(t.dc, 0xFFFFFF);
    SetBkMode(t.dc, TRANSPARENT);
    const char* text = "クイロン！！";
    TextOutA(t.dc, 0, 0, text, static_cast<int>(std::strlen(text)));
    // Six full-width glyphs, from the face or its fallback.
    EXPECT_GT(t.canvas.CountNot(0), 100);
    // The count passed above is in bytes, while this bound is per character: six characters, each
    // at least about half the 24-pixel cell wide.
    EXPECT_GT(t.Extent(text).cx, 6 * 12);
  }
}

// An escapement of 900 is 90 degrees counter-clockwise. From the start at (40, 150) the baseline
// runs up the canvas, and the 20 pixels of cell height run to the right, so the ink lies between x
// = 40 and 60 and above y = 150, with one pixel allowed for rounding.
TEST_F(GdiText, ABaselineTurnedBy90DegreesRunsUpwards) {
  TextCanvas t(100, 200, Font("Times New Roman", 20, FW_NORMAL, 900), 0);
  SetTextColor(t.dc, 0xFFFFFF);
  SetBkMode(t.dc, TRANSPARENT);
  TextOutA(t.dc, 40, 150, "LIFE 03", 7);
  // An unturned font of the same size gives the length along the baseline to compare with.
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

// The 40-pixel font is taller than the 12-pixel canvas, and the positions lie before, across and
// beyond its edges. The mode stays opaque, so the background fills have to be clipped as well as
// the glyphs, also at 45 degrees. The last check makes sure that some of the drawing did land.
TEST_F(GdiText, DrawingNeverLeavesThePixels) {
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

// With DT_CALCRECT the rectangle is an output: its bottom grows from 0 to the height of the text,
// which is also returned. As each line is 20 high, the wrapped height must be a multiple of 20.
TEST_F(GdiDrawText, CalcRectMeasuresAndDrawsNothing) {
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

TEST_F(GdiDrawText, AlignmentPlacesEachLine) {
  for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
    SCOPED_TRACE(align);
    TextCanvas t(300, 100, Font("Times New Roman", 20), 0);
    SetTextColor(t.dc, 0xFFFFFF);
    SetBkMode(t.dc, TRANSPARENT);
    RECT box{50, 10, 250, 90};
    EXPECT_EQ(DrawTextA(t.dc, "middle", -1, &box, DT_WORDBREAK | DT_NOPREFIX | align), 20);
    int32_t l, tp, r, b;
    ASSERT_TRUE(t.canvas.InkBox(0, l, tp, r, b));
    // Each alignment is judged by the edge it fixes: in the box from 50 to 250 that is the left at
    // 50, the middle at 150 or the right at 250. Three pixels are allowed because ink does not
    // start and end exactly at the advances.
    const int32_t edge = align == DT_LEFT ? l : align == DT_CENTER ? (l + r) / 2 : r;
    EXPECT_NEAR(edge, align == DT_LEFT ? 50 : align == DT_CENTER ? 150 : 250, 3);
    EXPECT_GE(tp, 10);
    EXPECT_LE(b, 30);
  }
}

namespace {
// Every character counts as 10 wide, so a width of 35 holds three characters and 25 holds two.
std::vector<std::u32string> Lines(std::u32string_view text, int32_t width, bool wordBreak = true) {
  std::vector<std::u32string> out;
  for (const LineSpan& s : BreakLines(text, [](char32_t) { return 10; }, width, wordBreak))
    out.emplace_back(text.substr(s.begin, s.end - s.begin));
  return out;
}
using L = std::vector<std::u32string>;
}  // namespace

// Spaces at a break belong to neither line, and a word too long for a line starts on a new one
// before it is split. "\r\n" is one break, so the "\n" after it yields an empty line. At width 0
// each line still takes one character. Of the prefixes, "&&" leaves one "&" and a single one
// vanishes, even at the end.
TEST_F(GdiDrawText, LinesBreakAtSpacesBetweenJapaneseAndInsideLongWords) {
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

// Where only Latin fonts are found, a Japanese face resolves to one of them:
// the first character it lacks names the face, the file and the character on
// stderr, once for the face however many fonts and texts use it; a Latin text
// in a Latin face says nothing.
TEST_F(GdiFonts, AFaceWhoseFontLacksTheGlyphsOfItsTextIsReportedOnce) {
  const std::string config = std::string(QUILLON_TEST_DATA_DIR) + "/latin-fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                           "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                           "  <alias binding=\"same\"><family>Japanese Face</family>"
                           "<prefer><family>Liberation Sans</family></prefer></alias>\n"
                           "</fontconfig>\n";
  std::string said;
  {
    testsupport::ScopedEnv fonts("FONTCONFIG_FILE", config);
    ResetFonts();
    ::testing::internal::CaptureStderr();
    for (const char* face : {"Japanese Face", "ＭＳ Ｐゴシック", "Times New Roman"})
      for (LONG height : {12, 20}) {
        TextCanvas t(100, 30, Font(face, height), 0);
        SetTextColor(t.dc, 0xFFFFFF);
        TextOutA(t.dc, 0, 0, "OK", 2);
        EXPECT_GT(t.canvas.CountNot(0), 0) << face;  // Latin text is drawn
        // Four bytes are two characters in CP932. The Latin face is left out, so that its silence
        // can be checked below.
        if (std::string(face) != "Times New Roman") TextOutA(t.dc, 0, 0, "送信", 4);
      }
    said = ::testing::internal::GetCapturedStderr();
    // Asked inside the block, while the Latin-only configuration still applies.
    EXPECT_NE(MatchFace("Japanese Face", false, false).file.find("/liberation2/"), std::string::npos);
  }
  ResetFonts();

  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
    return n;
  };
  const std::string sending = platform::Cp932ToUtf8("送");
  // Two Japanese faces at two heights draw the text four times, but each face is reported once,
  // which makes two.
  EXPECT_EQ(count("quillon: the font file /usr/share/fonts/truetype/liberation2/"), 2u) << said;
  EXPECT_EQ(count("for the face \"Japanese Face\" has no glyph for U+9001 \"" + sending + "\""), 1u) << said;
  EXPECT_EQ(count("for the face \"" + platform::Cp932ToUtf8("ＭＳ Ｐゴシック") + "\" has no glyph"), 1u) << said;
  EXPECT_EQ(count("Times New Roman"), 0u) << said;
  EXPECT_EQ(count("no font file found"), 0u) << said;
}
