// Blit effects, checked by the copies they issue and the pixels they leave.
#include <cmath>
#include <sstream>

#include "app/random.h"
#include "app/shell.h"
#include "draw/effects.h"
#include "tests/draw/display_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using drawtest::DisplayTest;

// Destination corner first, then the source edges, in the order the call log prints them.
struct Copy {
  int x, y, l, t, r, b;
};

class EffectsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
    // Each row of the object has its own opaque colour; column 0 is marked.
    object_ = MakeObject(60, 40, [](int x, int y) { return static_cast<uint32_t>(x == 0 ? 0xFFFF : 1 + y); });
  }
  // Call it after the objects are made and right before the effect, since it empties the log and
  // anything drawn later is counted.
  void Record() {
    platform::EnableCallLog(true);
    platform::ClearCallLog();
  }
  // The BltFast copies issued since Record().
  std::vector<Copy> Copies() {
    std::vector<Copy> out;
    for (const std::string& line : platform::CallLog()) {
      std::istringstream in(line);
      std::string name;
      Copy c{};
      in >> name;
      // Other logged calls are skipped, so the counts in the tests are of copies only.
      if (name != "IDirectDrawSurface::BltFast") continue;
      in >> c.x >> c.y >> c.l >> c.t >> c.r >> c.b;
      out.push_back(c);
    }
    // Logging stops here; each further measurement needs its own Record().
    platform::EnableCallLog(false);
    return out;
  }
  DrawObjectId object_ = 0;
};

TEST_F(EffectsTest, JitterOfZeroOrLessIsAPlainPutWithoutRandomDraws) {
  for (int amount : {0, -5}) {
    quillon::SetRandomState(77);
    Record();
    ktDraw::PutJitter(10, 20, amount, object_, 0, 0, 60, 40);
    std::vector<Copy> copies = Copies();
    ASSERT_EQ(copies.size(), 1u) << amount;
    EXPECT_EQ(copies[0].x, 10);
    EXPECT_EQ(copies[0].b, 40);
    // An unchanged seed proves that no random number was drawn, which would shift later random
    // results.
    EXPECT_EQ(quillon::RandomState(), 77u);
  }
}

TEST_F(EffectsTest, JitterOfOneShiftsEachRowByMinusOneOrZero) {
  quillon::SetRandomState(3);
  Record();
  ktDraw::PutJitter(60, 180, 1, object_, 0, 0, 60, 36);
  std::vector<Copy> copies = Copies();
  ASSERT_EQ(copies.size(), 36u);  // one random draw and one row each
  // Replaying the seed gives the same numbers, provided the effect draws one per row from top to
  // bottom. Rand() % 2 - 1 is -1 or 0, so each row lands at x 59 or 60.
  quillon::SetRandomState(3);
  for (int k = 0; k < 36; ++k) {
    int expected = 60 + (quillon::Rand() % 2) - 1;
    EXPECT_EQ(copies[k].x, expected);
    EXPECT_EQ(copies[k].y, 180 + k);
    EXPECT_EQ(copies[k].t, k);
    EXPECT_EQ(copies[k].b, k + 1);
  }
}

TEST_F(EffectsTest, RowBlocksRepeatEverySizethRow) {
  struct Case {
    int size, rows;
    std::vector<int> sourceRows;  // per destination row
  };
  std::vector<int> identity;
  for (int i = 0; i < 20; ++i) identity.push_back(i);
  // Blocks start at source rows 0, 7 and 14 and each repeats its first row seven times. The last
  // block is not cut short, so 20 rows asked for give 21 copies.
  std::vector<int> seven;
  for (int src : {0, 7, 14})
    for (int i = 0; i < 7; ++i) seven.push_back(src);
  for (const Case& c : {Case{1, 20, identity}, Case{7, 20, seven}}) {
    Record();
    ktDraw::PutRowBlocks(5, 50, c.size, object_, 0, 0, 60, c.rows);
    std::vector<Copy> copies = Copies();
    ASSERT_EQ(copies.size(), c.sourceRows.size()) << c.size;
    for (size_t j = 0; j < copies.size(); ++j) {
      EXPECT_EQ(copies[j].y, 50 + static_cast<int>(j));
      EXPECT_EQ(copies[j].t, c.sourceRows[j]);
    }
  }
}

TEST_F(EffectsTest, RowBlocksOfTheTitleFillTheBottomWithRowZero) {
  ktDraw::PutRowBlocks(65, 300, 100, object_, 0, 0, 60, 20);
  // The block size of 100 exceeds the 20 source rows, so a single block repeats row 0 over all 100
  // rows down to the display's edge. Column 70 is source column 5, past the marked one, and shows
  // 1 + 0.
  for (int y = 300; y < 400; ++y) EXPECT_EQ(Back(70, y), 1u) << y;
  EXPECT_EQ(Back(70, 299), 0u);
}

TEST_F(EffectsTest, SkipRowsWithStepThreeDrawsRowsThreeSixNine) {
  Record();
  ktDraw::PutSkipRows(0, 0, 3, object_, 0, 0, 60, 10);
  std::vector<Copy> copies = Copies();
  ASSERT_EQ(copies.size(), 3u);
  // Row 0 is never drawn, as the step is taken before the first copy. Rows keep their own place,
  // so source row 9 lands at y 9.
  EXPECT_EQ(copies[0].t, 3);
  EXPECT_EQ(copies[1].t, 6);
  EXPECT_EQ(copies[2].t, 9);
  EXPECT_EQ(copies[2].y, 9);
}

TEST_F(EffectsTest, SkipRowsWithANegativeStepLeavesGapsOfOneToMinusStep) {
  quillon::SetRandomState(11);
  Record();
  ktDraw::PutSkipRows(0, 0, -4, object_, 0, 0, 60, 40);
  std::vector<Copy> copies = Copies();
  ASSERT_FALSE(copies.empty());
  // Starting from 0 holds the first drawn row to the same gap of 1 to 4 as the later ones.
  int previous = 0;
  for (const Copy& c : copies) {
    EXPECT_GE(c.t - previous, 1);
    EXPECT_LE(c.t - previous, 4);
    previous = c.t;
  }
}

TEST_F(EffectsTest, WaveShiftsRowsByTheCosineOfTheirIndex) {
  // With no time passing, the shift depends on the row index alone.
  testsupport::Writable(Shell).FrameSeconds = 0.0f;
  Record();
  ktDraw::PutWave(100, 0, 10, 0, 0.0f, object_, 0, 0, 60, 40, 0);
  std::vector<Copy> copies = Copies();
  ASSERT_EQ(copies.size(), 40u);
  // Row 0 has cosine 1 and the full shift of 10. Row 1 gives 9.998, cut toward zero to 9, so it is
  // already at 109.
  EXPECT_EQ(copies[0].x, 110);
  for (int r = 0; r < 40; ++r)
    EXPECT_EQ(copies[r].x, 100 + static_cast<int>(std::trunc(10 * std::cos(r * M_PI / 180)))) << r;
}

TEST_F(EffectsTest, TileScrollCoversTheDisplayWithSixByTenTiles) {
  DrawObjectId tile = MakeObject(64, 48, [](int, int) { return 5u; });
  testsupport::Writable(Shell).FrameSeconds = 0.0f;
  Record();
  ktDraw::TileScroll(10.0f, 10.0f, tile, 0, 0, 64, 48);
  // 6 x 10 tiles are put; column 5 (x 320) and row 9 (y 432) lie wholly
  // outside the display and issue no copy.
  EXPECT_EQ(Copies().size(), 5u * 9u);
  // Strides of 37 and 29 do not divide the 48 by 64 tile, so the samples fall at varying places
  // inside the tiles and would catch a gap between them.
  for (int y = 0; y < 400; y += 37)
    for (int x = 0; x < 300; x += 29) EXPECT_EQ(Back(x, y), 5u);
}

TEST_F(EffectsTest, MirrorLeftToRightClippedAtTheLeftEdge) {
  // The colour depends on the column only, so a pixel tells which source column it came from.
  DrawObjectId src = MakeObject(50, 50, [](int x, int) { return static_cast<uint32_t>(100 + x); });
  ktDraw::PutMirror(-10, 0, 1, src, 0, 0, 50, 50);
  // x 0..39 show source columns 39 down to 0: the right edge minus 11 first.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Back(x, 5), static_cast<uint32_t>(100 + 39 - x)) << x;
  // The mirrored object ends at -10 + 50 = 40, which is exclusive.
  EXPECT_EQ(Back(40, 5), 0u);
}

TEST_F(EffectsTest, SolidStretchSqueezesThroughTheBlitter) {
  ktDraw::PutSolidStretch(0, 0, object_, 0, 0, 60, 40, 30, 20);
  EXPECT_EQ(Back(0, 0), 0xFFFFu);
  // Halving makes destination row 19 start at source row 38, whose colour is 1 + 38 = 39.
  EXPECT_EQ(Back(29, 19), 39u);  // row 38 or 39 of the source, squeezed
  EXPECT_EQ(Back(30, 0), 0u);
}

}  // namespace
