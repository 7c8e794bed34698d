// The frame-rate readout and the small text it is drawn in.
#include <algorithm>
#include <string>

#include "draw/fps.h"
#include "draw/small_text.h"
#include "tests/draw/display_fixture.h"

namespace {

using drawtest::DisplayTest;

class FpsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
  }
  // Calls ShowFps at `start` + k / rate seconds for k = from .. to - 1.
  void Show(int from, int to, int rate, uint32_t start = 0) {
    for (int k = from; k < to; ++k) {
      host_.SetTime(start + static_cast<uint32_t>(k * 1000 / rate));
      ktDraw::ClearScreen();
      ktDraw::ShowFps();
    }
  }
  std::string Text() const { return ktDraw::FpsReadout.text; }
};

TEST_F(FpsTest, SamplesEveryTwoSecondsAndKeepsTheHighestAndLowest) {
  Show(0, 1, 60);  // the first sample, with no frames counted yet
  EXPECT_EQ(Text(), "0.0 fps ( max 0.0 / min 999.9 )");
  Show(1, 120, 60);
  EXPECT_EQ(Text(), "0.0 fps ( max 0.0 / min 999.9 )");
  Show(120, 121, 60);  // the second sample, at 2 s
  EXPECT_EQ(Text(), "60.0 fps ( max 60.0 / min 60.0 )");
  Show(1, 61, 30, 2000);
  EXPECT_EQ(Text(), "30.0 fps ( max 60.0 / min 30.0 )");
  // White on navy at the top left.
  int navy = 0;
  for (int x = 0; x < 100; ++x) navy += Back(x, 2) == 0x0010;
  EXPECT_GT(navy, 0);
}

TEST_F(FpsTest, TheFrameCountStopsAt999) {
  Show(0, 1, 60);
  for (int i = 0; i < 2000; ++i) ktDraw::ShowFps();  // all at 0 ms
  Show(0, 1, 60, 2000);
  EXPECT_EQ(Text(), "499.5 fps ( max 499.5 / min 499.5 )");
}

TEST_F(FpsTest, PrintTextDrawsWhatPutSmallTextDrawsAndCutsLongResults) {
  ktDraw::ClearScreen();
  ASSERT_TRUE(ktDraw::PutSmallText(10, 40, "3 apples"));
  std::vector<uint32_t> expected;
  for (int y = 40; y < 56; ++y)
    for (int x = 10; x < 80; ++x) expected.push_back(Back(x, y));
  EXPECT_NE(std::count(expected.begin(), expected.end(), 0xFFFFu), 0);  // white glyphs
  ktDraw::ClearScreen();
  ASSERT_TRUE(ktDraw::PrintText(10, 40, "%d %s", 3, "apples"));
  std::vector<uint32_t> printed;
  for (int y = 40; y < 56; ++y)
    for (int x = 10; x < 80; ++x) printed.push_back(Back(x, y));
  EXPECT_EQ(printed, expected);
  const std::string longText(1000, 'w');
  EXPECT_TRUE(ktDraw::PrintText(0, 100, "%s", longText.c_str()));
}

}  // namespace
