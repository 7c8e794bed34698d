/*
 * Checks what Present puts on the screen while a transition runs, when it copies, and how it
 * recovers from lost surfaces. Object 1 holds the old picture and the back buffer the new scene; a
 * test starts a transition, then each Present shows one step of the old picture laid over the new.
 * A reveal counts its steps down to 1 and a cover counts up from 1 to 10, and both end with the
 * step at 0. Steps depend on the frames before them, so a test reaches a given step by showing the
 * ones that precede it.
 */
#include <optional>

#include "app/random.h"
#include "draw/present.h"
#include "tests/draw/display_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using drawtest::DisplayTest;

// The largest value, at (299, 399), is 1 + 2093 + 52269 = 54363, so the remainder changes nothing
// and each value fits 16 bits. None is 0, so an old pixel cannot pass for the black new scene, and
// neighbours differ by 7 along a row and 131 down a column.
uint32_t Old(int x, int y) { return 1 + static_cast<uint32_t>((x * 7 + y * 131) % 65000); }

class PresentTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
    drawtest::FillSurface(ktDraw::ObjectSurface(1), Old);
  }
  void BeginReveal(int type, int length) {
    ktDraw::StartTransition(type, length, ktDraw::kReveal);
  }
  // One frame of the new scene (black) and its Present; gives the frame shown.
  const host::HeadlessHost::Frame& Frame() {
    // Black stands for the new scene, so a 0 in the frame shown means the old picture does not
    // cover that pixel. The tests read the returned frame before they call Present again.
    ktDraw::ClearScreen();
    ktDraw::Present();
    return host_.Frames().back();
  }
};

// There is a third case: with sx -2 the pixel comes from the pattern object, at column sy and row
// y % 48.
struct Probe {
  int x, y;
  int sx, sy;  // old picture pixel expected there; sx -1: the new frame
};

struct StepCase {
  int type, length, step;
  std::vector<Probe> probes;
};

TEST_F(PresentTest, FirstAndLastStepsOfEachType) {
  // Three tiles of 64 x 48 side by side, one per step: step 3 uses columns 128 to 191, step 1
  // columns 0 to 63, repeated over the frame. Where x + y divides by 5 the pattern is 0 and lets
  // the new scene through: at step 3 frame pixel (2, 0) falls on column 130 and stays black.
  DrawObjectId pattern = ktDraw::CreateObject(3 * 64, 48, 2);
  drawtest::FillSurface(ktDraw::ObjectSurface(pattern), [](int x, int y) { return (x + y) % 5 ? 0x100u + x : 0u; });
  testsupport::Writable(ktDraw::Presentation).PatternObject = pattern;  // LoadPattern loads by name
  // The first step already moves the picture. Sliding up in 20 steps moves 400 / 20 = 20 rows at a
  // time, so old row 20 is at the top at step 20 and nothing is left at step 1. The halves of a
  // split share the way, 200 / 10 = 20 rows each. Lengths that do not divide evenly round down:
  // shrinking left in 7 steps gives 300 / 7 = 42 columns a step, so step 7 keeps 294 columns and
  // step 1 keeps 42.
  const StepCase cases[] = {
      {ktDraw::kPatternTiles, 3, 3, {{2, 0, -1, 0}, {1, 0, -2, 128 + 1}, {65, 49, -2, 128 + 1}}},
      {ktDraw::kPatternTiles, 3, 1, {{1, 0, -2, 1}, {299, 47, -2, 299 % 64}}},
      {ktDraw::kSlideUp, 20, 20, {{7, 0, 7, 20}, {7, 379, 7, 399}, {7, 380, -1, 0}}},
      {ktDraw::kSlideUp, 20, 1, {{7, 0, -1, 0}, {7, 399, -1, 0}}},
      {ktDraw::kSlideDown, 20, 20, {{7, 20, 7, 0}, {7, 19, -1, 0}, {7, 399, 7, 379}}},
      {ktDraw::kSlideDown, 20, 1, {{7, 399, -1, 0}}},
      {ktDraw::kSlideLeft, 10, 10, {{0, 9, 30, 9}, {269, 9, 299, 9}, {270, 9, -1, 0}}},
      {ktDraw::kSlideLeft, 10, 1, {{0, 9, -1, 0}}},
      {ktDraw::kSlideRight, 10, 10, {{30, 9, 0, 9}, {29, 9, -1, 0}, {299, 9, 269, 9}}},
      {ktDraw::kSlideRight, 10, 1, {{299, 9, -1, 0}}},
      {ktDraw::kSplitUpDown, 10, 10,
       {{5, 0, 5, 20}, {5, 179, 5, 199}, {5, 180, -1, 0}, {5, 219, -1, 0}, {5, 220, 5, 200}}},
      {ktDraw::kSplitUpDown, 10, 1, {{5, 0, -1, 0}, {5, 399, -1, 0}}},
      {ktDraw::kSplitLeftRight, 10, 10,
       {{0, 3, 15, 3}, {134, 3, 149, 3}, {135, 3, -1, 0}, {164, 3, -1, 0}, {165, 3, 150, 3}}},
      {ktDraw::kSplitLeftRight, 10, 1, {{0, 3, -1, 0}, {299, 3, -1, 0}}},
      {ktDraw::kShrinkLeft, 7, 7, {{293, 3, 293, 3}, {294, 3, -1, 0}}},
      {ktDraw::kShrinkLeft, 7, 1, {{41, 3, 41, 3}, {42, 3, -1, 0}}},
      {ktDraw::kShrinkRight, 10, 10, {{29, 3, -1, 0}, {30, 3, 30, 3}, {299, 399, 299, 399}}},
      {ktDraw::kShrinkRight, 10, 1, {{299, 3, -1, 0}}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " n " << c.length << " s " << c.step);
    BeginReveal(c.type, c.length);
    // Shows the steps before the wanted one; the Frame after the loop is step c.step itself.
    for (int s = c.length; s > c.step; --s) Frame();
    const auto& f = Frame();
    for (const Probe& p : c.probes) {
      uint32_t expected = p.sx == -1 ? 0u
                          : p.sx == -2 ? drawtest::PixelOf(ktDraw::ObjectSurface(pattern), p.sy, p.y % 48)
                                       : Old(p.sx, p.sy);
      EXPECT_EQ(f.Pixel(p.x, p.y), expected) << p.x << "," << p.y;
    }
    // Cases that look at a first step leave the rest of the transition pending, so it is dropped
    // before the next case begins.
    ktDraw::CancelTransition();
  }
}

// Rows of the frame that show the old picture, from the frame's pixels.
std::vector<int> OldRows(const host::HeadlessHost::Frame& f) {
  // A row counts only if all 300 pixels match in place, so a shifted or partly covered row is left
  // out.
  std::vector<int> rows;
  for (int y = 0; y < 400; ++y) {
    bool old = true;
    for (int x = 0; x < 300 && old; ++x) old = f.Pixel(x, y) == Old(x, y);
    if (old) rows.push_back(y);
  }
  return rows;
}

// The frame is divided into bands of 400 / 20 = 20 rows, and step s shows the first s + 1 rows of
// each. At s = 1 that leaves rows 0 and 1, 20 and 21, and so on.
TEST_F(PresentTest, TwentyStepBandsThenNothing) {
  BeginReveal(ktDraw::kThinningBands, 20);
  std::vector<int> all(400);
  for (int y = 0; y < 400; ++y) all[y] = y;
  EXPECT_EQ(OldRows(Frame()), all);  // s = 20: bands of 21 rows cover the frame
  for (int s = 19; s > 1; --s) Frame();
  std::vector<int> pairs;
  for (int y = 0; y < 400; y += 20) pairs.push_back(y), pairs.push_back(y + 1);
  EXPECT_EQ(OldRows(Frame()), pairs);  // s = 1
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
  EXPECT_TRUE(OldRows(Frame()).empty());
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
}

// The old picture shows in rows where y % s is not 0: all but every tenth at s = 10, the odd rows
// at s = 2, and none at s = 1, where the remainder is 0 for each row.
TEST_F(PresentTest, TenStepRowsThenNothing) {
  BeginReveal(ktDraw::kOpeningRows, 10);
  std::vector<int> notTenth, odd;
  for (int y = 0; y < 400; ++y) {
    if (y % 10) notTenth.push_back(y);
    if (y % 2) odd.push_back(y);
  }
  EXPECT_EQ(OldRows(Frame()), notTenth);
  for (int s = 9; s > 2; --s) Frame();
  EXPECT_EQ(OldRows(Frame()), odd);
  EXPECT_TRUE(OldRows(Frame()).empty());  // s = 1
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
  EXPECT_EQ(ktDraw::Presentation.TransitionDirection, ktDraw::kNoTransition);
}

TEST_F(PresentTest, JitteredTypesDrawOneNumberPerRowOrBand) {
  const struct {
    int type, draws;
  } cases[] = {{ktDraw::kJitteredRows, 360}, {ktDraw::kJitteredBands, 40}};
  for (const auto& c : cases) {
    quillon::Srand(5);
    uint32_t expected = 5;
    // Repeats the generator's step on the seed, wrapping at 32 bits. An equal state afterwards
    // proves the exact number of draws: 360 for the rows with y % 10 not 0, 40 for the bands of
    // ten rows.
    for (int i = 0; i < c.draws; ++i) expected = expected * 214013u + 2531011u;
    BeginReveal(c.type, 10);
    const auto& f = Frame();  // s = 10: shifts of -1 or 0
    EXPECT_EQ(quillon::RandomState(), expected) << c.type;
    uint32_t p = f.Pixel(150, 5);
    // A shift of -1 moves the row left, so column 150 shows old column 151.
    EXPECT_TRUE(p == Old(150, 5) || p == Old(151, 5)) << c.type;
    ktDraw::CancelTransition();
  }
}

TEST_F(PresentTest, LengthsThatWouldDivideByZeroDrawNoOverlay) {
  for (int type :
       {ktDraw::kThinningBands, ktDraw::kJitteredBands, ktDraw::kSlideUp, ktDraw::kSplitUpDown, ktDraw::kShrinkRight}) {
    ktDraw::SetTransition(type, 0);
    ktDraw::BeginReveal();  // ten steps of length 0
    for (int s = 10; s >= 1; --s) EXPECT_TRUE(OldRows(Frame()).empty()) << type << " step " << s;
    EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
  }
  // A cover of jittered rows with length 2: from s = 3 on the jitter range is empty.
  ktDraw::SetTransition(ktDraw::kJitteredRows, 2);
  ktDraw::BeginCover();
  for (int s = 1; s <= 10; ++s) Frame();
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
}

// With length 300 a step is worth 300 / 300 = 1 column, so step s shows old columns 0 to s - 1.
// The cover still ends after ten steps, with only ten columns covered.
TEST_F(PresentTest, CoverRunsTenStepsWhateverTheLength) {
  ktDraw::SetTransition(ktDraw::kShrinkLeft, 300);  // one column per step
  ktDraw::BeginCover();
  for (int s = 1; s <= 10; ++s) {
    const auto& f = Frame();
    EXPECT_EQ(f.Pixel(s - 1, 0), Old(s - 1, 0));
    EXPECT_EQ(f.Pixel(s, 0), 0u);
  }
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
}

TEST_F(PresentTest, VerticalBlankDecidesTheCopy) {
  ktDraw::WhiteScreen();
  uint64_t frames = host_.FrameCount();
  // When the wait fails, Present shows no frame. With waiting switched off it copies without
  // asking for the blank, so the failure still set on the host has no effect.
  host_.FailVerticalBlank(true);
  ktDraw::Present();
  EXPECT_EQ(host_.FrameCount(), frames);
  ktDraw::SetWaitVerticalBlank(0);
  int waits = host_.VerticalBlankWaits();
  ktDraw::Present();
  EXPECT_EQ(host_.FrameCount(), frames + 1);
  EXPECT_EQ(host_.VerticalBlankWaits(), waits);
  EXPECT_EQ(host_.Frames().back().Pixel(299, 399), 0xFFFFu);
  EXPECT_EQ(host_.Frames().back().width, 300);
}

TEST_F(PresentTest, ALostPrimaryRestoresObjects) {
  platform::LoseAllSurfaces();
  ktDraw::Present();
  EXPECT_EQ(ktDraw::PrimarySurface()->IsLost(), DD_OK);
  EXPECT_EQ(ktDraw::BackBuffer()->IsLost(), DD_OK);
  ktDraw::ClearScreen();
  // Counted after the first Present, so nothing is claimed about whether the call that restored
  // also showed a frame; the one after it must.
  uint64_t frames = host_.FrameCount();
  ktDraw::Present();
  EXPECT_EQ(host_.FrameCount(), frames + 1);
}

}  // namespace
