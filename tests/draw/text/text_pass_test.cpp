// ktDraw text passes on a 300 x 400 5-6-5 back buffer.
#include "draw/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/diagnostics.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/test_canvas.h"
#include "tests/support/library_fixture.h"

using gdi_test::TestCanvas;

namespace {

constexpr uint32_t kGreen = 0x07E0;
// The text background 0x800000 is blue 128 in a COLORREF; cut to five bits that is 128 >> 3 = 16,
// or 0x0010.
constexpr uint32_t kNavy = 0x0010;
constexpr uint32_t kWhite = 0xFFFF;

// The context source is handed over as two plain functions, which can't reach the fixture's
// members, so the canvas, the refusal switch and the counters are globals that SetUp resets.
TestCanvas* g_backBuffer = nullptr;
bool g_refuseDc = false;
int g_acquired = 0;
int g_released = 0;

HDC AcquireBackBuffer() {
  // Returns before counting, so g_acquired counts contexts actually handed out and can be compared
  // with g_released.
  if (g_refuseDc) return nullptr;
  ++g_acquired;
  return platform::CreateSurfaceDC(g_backBuffer->Pixels());
}

HRESULT ReleaseBackBuffer(HDC dc) {
  ++g_released;
  return platform::DeleteSurfaceDC(dc) ? S_OK : E_FAIL;
}

class TextPass : public testsupport::LibraryTest {
 protected:
  TestCanvas backBuffer{300, 400, platform::LayoutRgb565()};

  void SetUp() override {
    backBuffer.Fill(kGreen);
    g_backBuffer = &backBuffer;
    g_refuseDc = false;
    g_acquired = g_released = 0;
    ktDraw::SetBackBufferDcSource(AcquireBackBuffer, ReleaseBackBuffer);
    ktDraw::AllocateFontRecord();
    platform::EnableCallLog(true);
  }
  void TearDown() override {
    // Closes a pass that the test left open; otherwise its context would still be out and the
    // counts below would differ. With no pass open it just returns E_FAIL, which is ignored here.
    ktDraw::EndFont();
    EXPECT_TRUE(backBuffer.GuardsIntact());
    EXPECT_EQ(g_acquired, g_released);
  }

  // The face, charset, weight ... of the last font created, as logged.
  static std::string LastFontCall() {
    std::string last;
    for (const std::string& line : platform::CallLog())
      if (line.rfind("CreateFontIndirectA", 0) == 0) last = line;
    return last;
  }
};

}  // namespace

// A missing record stops SetFont before it asks for a context, so nothing is acquired that would
// need releasing.
TEST_F(TextPass, TheRecordStartsZeroAndLivesUntilFreed) {
  const LOGFONTA* record = ktDraw::FontRecord();
  ASSERT_NE(record, nullptr);
  LOGFONTA zero{};
  EXPECT_EQ(std::memcmp(record, &zero, sizeof zero), 0);
  ktDraw::FreeFontRecord();
  EXPECT_EQ(ktDraw::FontRecord(), nullptr);
  EXPECT_EQ(ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0), nullptr);  // no record: no pass
  EXPECT_EQ(g_acquired, 0);
}

// Letters, digits, spaces and hyphens keep the ANSI set, as does an empty name. An underscore, a
// full stop or the bytes of a Japanese name switch to Shift-JIS, even where the name is otherwise
// plain ASCII.
TEST_F(TextPass, CharacterSetFollowsTheFaceNameBytes) {
  struct Case {
    const char* face;
    BYTE charset;
  } cases[] = {
      {"Times New Roman", ANSI_CHARSET}, {"ＭＳ Ｐ明朝", SHIFTJIS_CHARSET}, {"Arial-Bold 2", ANSI_CHARSET},
      {"MS_Gothic", SHIFTJIS_CHARSET},   {"", ANSI_CHARSET},               {"Font.", SHIFTJIS_CHARSET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    ktDraw::SetFont(c.face, 20, 0, 0, 0, 0);
    EXPECT_EQ(ktDraw::FontRecord()->lfCharSet, c.charset);
    EXPECT_STREQ(ktDraw::FontRecord()->lfFaceName, c.face);
    EXPECT_NE(LastFontCall().find(" charset=" + std::to_string(c.charset)), std::string::npos) << LastFontCall();
    ktDraw::EndFont();
  }
}

// Selector 0 means 400 and 1 means 700, and the other values tried give 0, which leaves the weight
// to GDI. The angle comes in degrees and is stored in tenths, so 90 becomes 900 in lfEscapement
// while lfOrientation stays 0.
TEST_F(TextPass, WeightSelectorAngleAndFlagsFillTheRecord) {
  struct Case {
    int32_t selector;
    LONG weight;
  } cases[] = {{0, 400}, {1, 700}, {2, 0}, {-1, 0}};
  for (const Case& c : cases) {
    ktDraw::SetFont("Times New Roman", 20, 0, c.selector, 0, 0);
    EXPECT_EQ(ktDraw::FontRecord()->lfWeight, c.weight) << c.selector;
    ktDraw::EndFont();
  }
  ktDraw::SetFont("Times New Roman", 18, 90, 1, 1, 1);
  const LOGFONTA& r = *ktDraw::FontRecord();
  EXPECT_EQ(r.lfEscapement, 900);
  EXPECT_EQ(r.lfOrientation, 0);
  EXPECT_EQ(r.lfHeight, 18);
  EXPECT_EQ(r.lfWidth, 0);
  EXPECT_EQ(r.lfItalic, 1);
  EXPECT_EQ(r.lfUnderline, 1);
  EXPECT_EQ(LastFontCall(),
            "CreateFontIndirectA face=Times New Roman height=18 width=0 escapement=900 orientation=0 weight=700 "
            "italic=1 underline=1 charset=0");
}

TEST_F(TextPass, FaceNumbersUseTheBuiltInFacesAndShiftJis) {
  ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0);
  ktDraw::SetFontNumber(5, 12, 0, 0, 0, 0);  // ends the open pass first
  EXPECT_EQ(g_released, 1);
  EXPECT_STREQ(ktDraw::FontRecord()->lfFaceName, "Times New Roman");
  // Choosing by number gives Shift-JIS even for Times New Roman, which gets the ANSI set when
  // chosen by name.
  EXPECT_EQ(ktDraw::FontRecord()->lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(ktDraw::FontRecord()->lfHeight, 12);
  EXPECT_NE(LastFontCall().find("face=Times New Roman height=12"), std::string::npos);
  ktDraw::SetFontNumber(0, 12, 0, 0, 0, 0);
  EXPECT_STREQ(ktDraw::FontRecord()->lfFaceName, "標準明朝");
  ktDraw::SetFontNumber(1, 12, 0, 0, 0, 0);
  EXPECT_STREQ(ktDraw::FontRecord()->lfFaceName, "標準ゴシック");
  EXPECT_EQ(ktDraw::EndFont(), S_OK);
  // Four passes were opened: one by name and three by number. Each new one released its
  // predecessor, and EndFont released the last.
  EXPECT_EQ(g_released, 4);
}

// lfFaceName holds 32 bytes including the terminator, which leaves 31 for the name.
TEST_F(TextPass, LongFaceNamesAreCutTo31Bytes) {
  const std::string longName(40, 'A');
  ktDraw::SetFont(longName.c_str(), 20, 0, 0, 0, 0);
  EXPECT_EQ(std::string(ktDraw::FontRecord()->lfFaceName), longName.substr(0, 31));
}

// The last argument of SetTextColors is 0 for opaque and 1 for transparent. Opaque text paints its
// whole cells in the background colour. The limits are loose, so the test doesn't depend on exact
// glyph shapes.
TEST_F(TextPass, OpaqueCellsAreNavyTransparentLeavesTheBackground) {
  ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0x800000, 0);
  EXPECT_TRUE(ktDraw::PutText(10, 10, " TIME: 000123"));
  ktDraw::EndFont();
  const int navy = backBuffer.Count(kNavy);
  EXPECT_GT(navy, 500);
  EXPECT_GT(backBuffer.Count(kWhite), 30);

  backBuffer.Fill(kGreen);
  ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0x800000, 1);
  ktDraw::PutText(10, 10, " TIME: 000123");
  ktDraw::EndFont();
  EXPECT_EQ(backBuffer.Count(kNavy), 0);
  EXPECT_GT(backBuffer.Count(kWhite), 30);
  // Painted cells would cost at least navy green pixels, so keeping more than the remainder shows
  // that the cells were left alone.
  EXPECT_GT(backBuffer.Count(kGreen), 300 * 400 - navy);  // only the glyphs changed
}

TEST_F(TextPass, EmptyTextDrawsNothing) {
  ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0x800000, 0);
  // Empty text counts as success, unlike text without a drawing context, which returns false.
  EXPECT_TRUE(ktDraw::PutText(10, 10, ""));
  ktDraw::EndFont();
  EXPECT_EQ(backBuffer.CountNot(kGreen), 0);
}

TEST_F(TextPass, JapaneseFaceNamesRenderWithTheIpaFonts) {
  for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ Ｐゴシック"}) {
    // Refilled for each face, or ink from the first would let the second pass without drawing
    // anything.
    backBuffer.Fill(kGreen);
    ktDraw::SetFont(face, 24, 0, 0, 0, 0);
    ktDraw::SetTextColors(0xFFFFFF, 0, 1);
    ktDraw::PutText(20, 100, "スペースキーでスタート");
    ktDraw::EndFont();
    EXPECT_GT(backBuffer.CountNot(kGreen), 300);
  }
}

TEST_F(TextPass, TextBoxAlignsAndRefusesUnknownAlignments) {
  ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0, 1);
  // An unknown alignment returns 0 and draws nothing, while a drawn box returns its text height,
  // here one line of 20.
  EXPECT_EQ(ktDraw::PutTextBox(50, 50, 250, 150, "centred line", 3), 0);
  EXPECT_EQ(backBuffer.CountNot(kGreen), 0);
  EXPECT_EQ(ktDraw::PutTextBox(50, 50, 250, 150, "centred line", 1), 20);
  ktDraw::EndFont();
  int32_t l, t, r, b;
  ASSERT_TRUE(backBuffer.InkBox(kGreen, l, t, r, b));
  // The box runs from 50 to 250, so its middle is 150; the tolerance of 3 allows for blank space
  // at the sides of the glyphs. Vertically the ink must stay within 50 + 20 = 70.
  EXPECT_NEAR((l + r) / 2, 150, 3);
  EXPECT_GE(t, 50);
  EXPECT_LE(b, 70);
}

// The box is 10 high, less than one line of 20, so a result of 20 or more must come from the
// wrapped text and not from the box. Measuring must leave the canvas untouched.
TEST_F(TextPass, MeasuredHeightGrowsAsTheBoxNarrows) {
  const char* text = "The score goes to the server when the send button is pressed";
  ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0);
  int wide = ktDraw::MeasureTextBox(0, 0, 300, 10, text);
  int middle = ktDraw::MeasureTextBox(0, 0, 150, 10, text);
  int narrow = ktDraw::MeasureTextBox(0, 0, 60, 10, text);
  ktDraw::EndFont();
  EXPECT_GE(wide, 20);
  EXPECT_GT(middle, wide);
  EXPECT_GT(narrow, middle);
  EXPECT_EQ(backBuffer.CountNot(kGreen), 0);
}

// If no context can be had, drawing calls fail quietly and EndFont returns E_FAIL without calling
// the release function. The failure must not stick: once contexts are available again, the next
// SetFont opens a working pass.
TEST_F(TextPass, WithoutADrawingContextNothingIsDrawnOrReleased) {
  g_refuseDc = true;
  ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0);
  ktDraw::SetTextColors(0xFFFFFF, 0x800000, 0);
  EXPECT_FALSE(ktDraw::PutText(10, 10, "TIME"));
  EXPECT_EQ(ktDraw::PutTextBox(0, 0, 100, 100, "TIME", 0), 0);
  EXPECT_EQ(ktDraw::EndFont(), E_FAIL);
  EXPECT_EQ(g_released, 0);
  EXPECT_EQ(backBuffer.CountNot(kGreen), 0);
  g_refuseDc = false;
  ktDraw::SetFont("Times New Roman", 20, 0, 0, 0, 0);  // the next pass starts afresh
  ktDraw::SetTextColors(0xFFFFFF, 0x800000, 0);
  EXPECT_TRUE(ktDraw::PutText(10, 10, "TIME"));
  EXPECT_EQ(ktDraw::EndFont(), S_OK);
  EXPECT_GT(backBuffer.CountNot(kGreen), 0);
}

TEST_F(TextPass, EachPassCreatesAndDeletesItsFontAndContext) {
  size_t objects = 0;
  for (int frame = 0; frame < 3; ++frame) {
    // Taken after the first frame, so that the stock objects are already counted; the two later
    // frames must then leave the total unchanged.
    if (frame == 1) objects = platform::gdi::ObjectCount();  // stock objects exist from the first pass on
    ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
    ktDraw::SetTextColors(0xFFFFFF, 0, 1);
    ktDraw::PutText(0, 0, "LIFE");
    ktDraw::EndFont();
  }
  int created = 0;
  // rfind with position 0 tests for a prefix, and the comparison adds 1 for each matching line.
  for (const std::string& line : platform::CallLog()) created += line.rfind("CreateFontIndirectA", 0) == 0;
  EXPECT_EQ(created, 3);
  EXPECT_EQ(platform::gdi::ObjectCount(), objects);
  EXPECT_EQ(g_acquired, 3);
  EXPECT_EQ(g_released, 3);
  EXPECT_EQ(ktDraw::EndFont(), E_FAIL);  // no pass open
}
