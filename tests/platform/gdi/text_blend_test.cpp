// The text drawing's fast paths against the straightforward blend: glyph
// coverage blended pixel by pixel through the PixelCodec (unpack, the
// rounded mix, pack) in every layout the codec takes, and whole lines
// against the drawing as it was (text_reference.cpp), upright and turned,
// opaque and transparent, underlined and struck out, clipped at every edge.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/pixel_codec.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdi/text_render.h"
#include "tests/platform/gdi/text_reference.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/test_canvas.h"

using gdi_test::TestCanvas;
using platform::PixelLayout;
using platform::PixelRect;
using namespace platform::gdi;

namespace {

// Every layout the codec takes: the four with code of their own and others
// through the codec (swapped components, short and long components).
struct NamedLayout {
  const char* name;
  PixelLayout layout;
};
const NamedLayout kLayouts[] = {
    {"565", platform::LayoutRgb565()},
    {"555", platform::LayoutRgb555()},
    {"888", platform::LayoutRgb888()},
    {"x888", platform::LayoutXrgb8888()},
    {"bgr565", {16, 0x001F, 0x07E0, 0xF800}},
    {"444", {16, 0x0F00, 0x00F0, 0x000F}},
    {"332", {16, 0x00E0, 0x001C, 0x0003}},
    {"bgr888", {24, 0x0000FF, 0x00FF00, 0xFF0000}},
    {"bgrx8888", {32, 0x0000FF00, 0x00FF0000, 0xFF000000}},
    {"2-10-10-10", {32, 0x3FF00000, 0x000FFC00, 0x000003FF}},
    {"16-bit 6-6-4", {16, 0xFC00, 0x03F0, 0x000F}},
};

uint32_t RawMask(const PixelLayout& layout) {
  return layout.bitsPerPixel == 32 ? 0xFFFFFFFFu : (1u << layout.bitsPerPixel) - 1;
}

// Random raw values, the bits outside the components included.
void Scramble(TestCanvas& canvas, uint32_t seed) {
  std::mt19937 rng(seed);
  const uint32_t mask = RawMask(canvas.Pixels().layout);
  for (int32_t y = 0; y < canvas.Pixels().height; ++y)
    for (int32_t x = 0; x < canvas.Pixels().width; ++x) canvas.SetRaw(x, y, rng() & mask);
}

// The blend as the codec spells it.
uint32_t ReferenceBlend(const PixelCodec& codec, uint32_t raw, uint32_t a, COLORREF color) {
  if (a == 0) return raw;
  uint32_t r, g, b;
  codec.Unpack(raw, r, g, b);
  const uint32_t rest = 255 - a;
  r = (r * rest + GetRValue(color) * a + 127) / 255;
  g = (g * rest + GetGValue(color) * a + 127) / 255;
  b = (b * rest + GetBValue(color) * a + 127) / 255;
  return codec.Pack(r, g, b);
}

// A glyph of w x h whose coverage runs through 0..255 (every value in a
// 16 x 16 one), or holds one value.
Glyph Ramp(int32_t w, int32_t h) {
  Glyph g;
  g.width = w, g.height = h;
  g.coverage.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < g.coverage.size(); ++i) g.coverage[i] = static_cast<uint8_t>(i * 255 / (g.coverage.size() - 1));
  return g;
}
Glyph Flat(int32_t w, int32_t h, uint8_t a) {
  Glyph g;
  g.width = w, g.height = h;
  g.coverage.assign(static_cast<size_t>(w) * h, a);
  return g;
}

// Where `before` was blended with glyph `g` at (left, top) inside `clip`:
// what the straightforward blend gives for every pixel of the canvas.
void ExpectBlended(const TestCanvas& before, const TestCanvas& after, const PixelRect& clipIn, const Glyph& g,
                   int32_t left, int32_t top, COLORREF color) {
  const PixelCodec& codec = CodecFor(before.Pixels().layout);
  const PixelRect clip = platform::Intersect(clipIn, platform::Bounds(before.Pixels()));
  ASSERT_TRUE(after.GuardsIntact());
  int wrong = 0;
  for (int32_t y = 0; y < before.Pixels().height; ++y)
    for (int32_t x = 0; x < before.Pixels().width; ++x) {
      uint32_t want = before.Raw(x, y);
      const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      const bool inGlyph = x >= left && x < left + g.width && y >= top && y < top + g.height;
      if (inClip && inGlyph)
        want = ReferenceBlend(codec, want, g.coverage[static_cast<size_t>(y - top) * g.width + (x - left)], color);
      if (after.Raw(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << after.Raw(x, y) << " not " << want
                      << " (was " << before.Raw(x, y) << ")";
    }
  EXPECT_EQ(wrong, 0);
}

const COLORREF kColors[] = {0xFFFFFF, 0x000000, 0x123456, 0xFF00FF, 0x80FF01, 0x7F7F7F};

}  // namespace

// A glyph holding every coverage value, in every layout and colour, placed
// inside the clip, across each of its edges and corners, beyond it, and
// across the edges of the pixels themselves.
TEST(GlyphInk, BlendsLikeTheCodecAcrossEveryClipEdge) {
  const Glyph ramp = Ramp(16, 16);
  const PixelRect clips[] = {{8, 6, 30, 28}, {-100, -100, 100, 100}, {0, 0, 0, 0}, {10, 10, 11, 11}};
  const int32_t places[] = {-20, -9, -1, 8, 14, 25, 29, 45};
  for (const NamedLayout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    TestCanvas before(40, 36, l.layout);
    Scramble(before, 7);
    TestCanvas after(40, 36, l.layout);
    for (COLORREF color : {0xFFFFFFu, 0x123456u, 0x80FF01u})
      for (const PixelRect& clip : clips)
        for (int32_t left : places)
          for (int32_t top : places) {
            SCOPED_TRACE(testing::Message() << "color " << std::hex << color << std::dec << " clip " << clip.left
                                            << "," << clip.top << " at " << left << "," << top);
            for (int32_t y = 0; y < 36; ++y)
              for (int32_t x = 0; x < 40; ++x) after.SetRaw(x, y, before.Raw(x, y));
            GlyphInk(after.Pixels(), clip, color).Blend(ramp, left, top);
            ExpectBlended(before, after, clip, ramp, left, top, color);
            if (HasFailure()) return;
          }
  }
}

// Every pixel value of the 16-bit layouts with code of their own, and every
// value of each component of the others, under every coverage value.
TEST(GlyphInk, BlendsEveryPixelValueUnderEveryCoverageLikeTheCodec) {
  for (const NamedLayout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    const bool every = l.layout == platform::LayoutRgb565() || l.layout == platform::LayoutRgb555();
    const int32_t rows = every ? 256 : 1;
    std::vector<uint32_t> values;
    for (int32_t y = 0; y < rows; ++y)
      for (uint32_t x = 0; x < 256; ++x)
        // (Each component of the others takes every value 0..255 as x does,
        // each one differently; the bits outside them vary too.)
        values.push_back(every ? static_cast<uint32_t>(y) * 256 + x
                               : (x | ((x * 7 + 3) & 255) << 8 | ((x * 13 + 5) & 255) << 16 | ((x * 29) & 255) << 24) &
                                     RawMask(l.layout));
    TestCanvas canvas(256, rows, l.layout);
    const platform::PixelBuffer& pixels = canvas.Pixels();
    const uint32_t bytes = canvas.BytesPerPixel();
    const PixelCodec& codec = CodecFor(l.layout);
    for (COLORREF color : every ? std::vector<COLORREF>{0xFFFFFF, 0x80FF01}
                                : std::vector<COLORREF>(std::begin(kColors), std::end(kColors)))
      for (uint32_t a = 0; a < 256; ++a) {
        for (size_t i = 0; i < values.size(); ++i)
          std::memcpy(pixels.bits + (i / 256) * pixels.pitch + (i % 256) * bytes, &values[i], bytes);
        GlyphInk(pixels, platform::Bounds(pixels), color).Blend(Flat(256, rows, static_cast<uint8_t>(a)), 0, 0);
        int wrong = 0;
        for (size_t i = 0; i < values.size(); ++i) {
          const uint32_t got = canvas.Raw(static_cast<int32_t>(i % 256), static_cast<int32_t>(i / 256));
          const uint32_t want = ReferenceBlend(codec, values[i], a, color);
          if (got != want && ++wrong <= 3)
            ADD_FAILURE() << "coverage " << a << " colour " << std::hex << color << " over " << values[i] << ": "
                          << got << " not " << want;
        }
        ASSERT_EQ(wrong, 0);
      }
    EXPECT_TRUE(canvas.GuardsIntact());
  }
}

namespace {

using TextBlend = testsupport::PlatformTest;

LOGFONTA Font(const char* face, LONG height, LONG weight, LONG escapement, bool underline, bool strike) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

bool SameRaw(const TestCanvas& a, const TestCanvas& b, std::string& where) {
  for (int32_t y = 0; y < a.Pixels().height; ++y)
    for (int32_t x = 0; x < a.Pixels().width; ++x)
      if (a.Raw(x, y) != b.Raw(x, y)) {
        where = std::to_string(x) + "," + std::to_string(y);
        return false;
      }
  return true;
}

}  // namespace

// Whole lines against the drawing as it was, in every layout: the game's two
// lines and Japanese text, upright and turned, in every style, at places that
// clip them on each side, inside the pixels' bounds and a smaller clip.
TEST_F(TextBlend, LinesDrawAsTheyDidPixelForPixel) {
  struct Line {
    const char* face;
    LONG height;
    LONG weight;
    const char* text;
  };
  const Line lines[] = {
      {"ＭＳ Ｐ明朝", 14, FW_BOLD, "[Space]:Start   [Esc]:Exit   [Return]:Ranking"},
      {"Times New Roman", 20, FW_BOLD, " TIME: 000123   LIFE: 03   SPEED: 5"},
      {"ＭＳ Ｐゴシック", 18, FW_NORMAL, "クイロン！！ Wg"},
  };
  const LONG angles[] = {0, 900, 450, 2700, 300};
  struct Place {
    int32_t x, y;
  };
  const Place places[] = {{2, 2}, {-9, 3}, {3, -7}, {60, 30}, {100, 45}, {-40, -12}};
  const PixelRect clips[] = {{0, 0, 120, 60}, {5, 4, 90, 50}};
  const TextStyle styles[] = {
      {0xFFFFFF, 0x000000, false, false, false},
      {0x000000, 0x3080F0, true, false, false},
      {0x10E060, 0x202020, false, true, true},
      {0xF0F0F0, 0x804020, true, true, true},
  };
  int compared = 0;
  for (const NamedLayout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    TestCanvas reference(120, 60, l.layout);
    TestCanvas canvas(120, 60, l.layout);
    for (const Line& line : lines)
      for (LONG angle : angles)
        for (int s = 0; s < 4; ++s) {
          const TextStyle& style = styles[s];
          std::shared_ptr<FontInstance> font =
              FontInstance::For(Font(line.face, line.height, line.weight, angle, style.underline, style.strikeOut));
          ASSERT_TRUE(font);
          const std::u32string text = DecodeText(line.text, std::strlen(line.text));
          for (const Place& p : places)
            for (const PixelRect& clip : clips) {
              SCOPED_TRACE(testing::Message() << line.text << " angle " << angle << " style " << s << " at " << p.x
                                              << "," << p.y << " clip " << clip.left);
              Scramble(reference, static_cast<uint32_t>(compared));
              Scramble(canvas, static_cast<uint32_t>(compared));
              gdi_test::ReferenceDrawLine(reference.Pixels(), clip, *font, text, p.x, p.y, style);
              DrawLine(canvas.Pixels(), clip, *font, text, p.x, p.y, style);
              std::string where;
              ASSERT_TRUE(SameRaw(reference, canvas, where)) << "first difference at " << where;
              ASSERT_TRUE(canvas.GuardsIntact());
              ++compared;
            }
        }
  }
  EXPECT_EQ(compared, 11 * 3 * 5 * 4 * 6 * 2);
}

// TextOutA decodes short ASCII lines in place and longer or Japanese ones
// as before; either way the line drawn is the reference's.
TEST_F(TextBlend, TextOutDrawsShortLongAndJapaneseLinesAsTheReference) {
  std::string longLine;
  for (int i = 0; i < 30; ++i) longLine += "Wg-8 ";  // 150 characters
  longLine += "and beyond the short buffer";
  const std::string texts[] = {"TIME: 42", longLine, "クイロン！！ 漢字", std::string(160, 'x'),
                               std::string(161, 'y')};
  LOGFONTA lf = Font("Times New Roman", 20, FW_BOLD, 0, false, false);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    TestCanvas reference(300, 40, platform::LayoutRgb565());
    TestCanvas canvas(300, 40, platform::LayoutRgb565());
    Scramble(reference, 3);
    Scramble(canvas, 3);
    HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(dc, -3, 4, text.data(), static_cast<int>(text.size())));
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent));
    SelectObject(dc, old);
    DeleteObject(font);
    platform::DeleteSurfaceDC(dc);
    std::shared_ptr<FontInstance> instance = FontInstance::For(lf);
    const std::u32string decoded = DecodeText(text.data(), text.size());
    TextStyle style{0xFFFFFF, 0xFFFFFF, false, false, false};
    gdi_test::ReferenceDrawLine(reference.Pixels(), platform::Bounds(reference.Pixels()), *instance, decoded, -3, 4,
                                style);
    std::string where;
    EXPECT_TRUE(SameRaw(reference, canvas, where)) << where;
    EXPECT_EQ(extent.cx, MeasureLine(*instance, decoded));
    EXPECT_EQ(DecodedText(text.data(), text.size()).View(), decoded);
  }
}

// Fonts created anew find their instance again by what was asked for (the
// face name's bytes after its end do not count); the instances nothing holds
// are let go once many are cached; glyphs cleared by Trim come back as they were.
TEST_F(TextBlend, TheFontCacheFindsInstancesAgainAndLetsThemGo) {
  LOGFONTA lf = Font("Times New Roman", 20, FW_BOLD, 0, false, false);
  std::shared_ptr<FontInstance> first = FontInstance::For(lf);
  ASSERT_TRUE(first);
  LOGFONTA same = lf;
  same.lfFaceName[std::strlen(same.lfFaceName) + 1] = 'Z';  // after the terminator
  same.lfUnderline = 1;                                     // drawn as bands, not in the instance
  same.lfWeight = 900;                                      // bold as well
  EXPECT_EQ(FontInstance::For(same), first);
  LOGFONTA turned = lf;
  turned.lfEscapement = 3600 + 900;
  LOGFONTA turnedAlike = lf;
  turnedAlike.lfEscapement = 900;
  EXPECT_EQ(FontInstance::For(turned), FontInstance::For(turnedAlike));
  for (auto change : {+[](LOGFONTA& f) { f.lfHeight = 21; }, +[](LOGFONTA& f) { f.lfWeight = FW_NORMAL; },
                      +[](LOGFONTA& f) { f.lfItalic = 1; }, +[](LOGFONTA& f) { f.lfEscapement = 10; },
                      +[](LOGFONTA& f) { std::strcpy(f.lfFaceName, "Times New Roma"); }}) {
    LOGFONTA other = lf;
    change(other);
    EXPECT_NE(FontInstance::For(other), first);
  }

  // A font deleted by the program leaves its instance to the cache, which
  // lets it go once it holds many that nothing else holds.
  std::weak_ptr<FontInstance> released;
  {
    LOGFONTA once = Font("Times New Roman", 33, FW_NORMAL, 0, false, false);
    HFONT font = CreateFontIndirectA(&once);
    TestCanvas canvas(20, 20, platform::LayoutRgb565());
    HDC dc = platform::CreateSurfaceDC(canvas.Pixels());
    SelectObject(dc, font);
    SIZE s{};
    GetTextExtentPoint32A(dc, "A", 1, &s);
    released = FontInstance::For(once);
    platform::DeleteSurfaceDC(dc);
    DeleteObject(font);
  }
  for (LONG h = 40; h < 40 + 70 && !released.expired(); ++h)
    FontInstance::For(Font("Times New Roman", h, FW_NORMAL, 0, false, false));
  EXPECT_TRUE(released.expired());
  EXPECT_EQ(FontInstance::For(lf), first);  // still held here

  // More than 2048 glyphs cached: Trim drops them all, ASCII ones too.
  const Glyph a = first->GlyphFor(U'A');
  const Glyph* before = &first->GlyphFor(U'A');
  for (char32_t ch = 0x4E00; ch < 0x4E00 + 2100; ++ch) first->GlyphFor(ch);
  EXPECT_EQ(&first->GlyphFor(U'A'), before);
  first->Trim();
  const Glyph& again = first->GlyphFor(U'A');
  EXPECT_EQ(again.coverage, a.coverage);
  EXPECT_EQ(again.advance, a.advance);
  EXPECT_EQ(again.left, a.left);
  EXPECT_EQ(again.top, a.top);
}
