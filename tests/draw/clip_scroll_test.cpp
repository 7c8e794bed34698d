// Clip transitions and the scroll view.
#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/random.h"
#include "app/shell.h"
#include "draw/clip_scroll.h"
#include "draw/present.h"
#include "platform/window.h"
#include "tests/draw/display_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using drawtest::DisplayTest;

// Comparable and printable, so that a failed check shows all four edges of both rectangles at
// once.
struct Edges {
  int32_t l, t, r, b;
  bool operator==(const Edges&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Edges& e) {
  return o << "(" << e.l << ", " << e.t << ", " << e.r << ", " << e.b << ")";
}
Edges Clip() {
  return {ktDraw::Clip.ClipRect[0], ktDraw::Clip.ClipRect[1], ktDraw::Clip.ClipRect[2], ktDraw::Clip.ClipRect[3]};
}

class ClipScrollTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Start();
    // A fixed frame time makes the transitions repeatable: 400 pixels a second gives 20 pixels a
    // frame, and the steps expected below are one pixel more, 21.
    testsupport::Writable(Shell).FrameSeconds = 0.05f;
  }
};

TEST_F(ClipScrollTest, OpeningFromTheMiddleRowMoves21PixelsAFrameAndEndsFull) {
  ASSERT_EQ(ktDraw::BeginClipTransition(0, 5, 400.0f, 0), 1);
  // An opening starts from an empty ClipRect, here zero rows high at the middle row 200, before
  // any step is taken.
  EXPECT_EQ(Clip(), (Edges{0, 200, 300, 200}));
  for (int frame = 1; frame <= 9; ++frame) {
    ASSERT_EQ(ktDraw::StepClipTransition(), 1);
    EXPECT_EQ(Clip(), (Edges{0, 200 - 21 * frame, 300, 200 + 21 * frame})) << frame;
  }
  // Begin returns 0 while an opening runs and must leave it untouched: the edges stay at 200 - 189
  // = 11 and 200 + 189 = 389, and the type stays 5.
  EXPECT_EQ(ktDraw::BeginClipTransition(1, 3, 100.0f, 0), 0);  // one is opening
  EXPECT_EQ(Clip(), (Edges{0, 11, 300, 389}));
  EXPECT_EQ(ktDraw::ClipScroll.clipType, 5);
  // The tenth step would reach 200 - 210 = -10, so it is held at the full rectangle and ends the
  // transition.
  ASSERT_EQ(ktDraw::StepClipTransition(), 1);
  EXPECT_EQ(Clip(), (Edges{0, 0, 300, 400}));
  EXPECT_EQ(ktDraw::ClipScroll.ClipTransitionState, 0);
  EXPECT_EQ(ktDraw::StepClipTransition(), 0);
}

TEST_F(ClipScrollTest, EveryTypeOpensAndClosesFromItsFirstStepToItsLast) {
  // (0, 0, 300, 400) at 400 pixels a second in 50 ms frames: 21 pixels a
  // step; segments of types 8 and 9 100 pixels long.
  struct Case {
    int type, closing;
    // The ClipRect after the first step; last is the one after the final step.
    Edges first;
    int steps;
    Edges last;
  };
  const Edges full{0, 0, 300, 400};
  // Step counts are the distance over 21, rounded up: 400 rows take 20, 300 columns 15, half the
  // height 10, half the width 8. Type 7 moves both ways at once, so the longer way, 10, decides.
  // Types 8 and 9 move in two phases: type 8 opens its 100 pixel segment over the height in 10
  // steps, then widens by 100 on each side in 5 more, 15 in all. Closing runs the phases in
  // reverse order, which is why its first step moves the other pair of edges.
  const Case cases[] = {
      {1, 0, {0, 379, 300, 400}, 20, full},        {1, 1, {0, 21, 300, 400}, 20, {0, 400, 300, 400}},
      {2, 0, {0, 0, 300, 21}, 20, full},           {2, 1, {0, 0, 300, 379}, 20, {0, 0, 300, 0}},
      {3, 0, {279, 0, 300, 400}, 15, full},        {3, 1, {21, 0, 300, 400}, 15, {300, 0, 300, 400}},
      {4, 0, {0, 0, 21, 400}, 15, full},           {4, 1, {0, 0, 279, 400}, 15, {0, 0, 0, 400}},
      {5, 0, {0, 179, 300, 221}, 10, full},        {5, 1, {0, 21, 300, 379}, 10, {0, 200, 300, 200}},
      {6, 0, {129, 0, 171, 400}, 8, full},         {6, 1, {21, 0, 279, 400}, 8, {150, 0, 150, 400}},
      {7, 0, {129, 179, 171, 221}, 10, full},      {7, 1, {21, 21, 279, 379}, 10, {150, 200, 150, 200}},
      {8, 0, {100, 179, 200, 221}, 15, full},      {8, 1, {21, 0, 279, 400}, 15, {100, 200, 200, 200}},
      {9, 0, {129, 150, 171, 250}, 16, full},      {9, 1, {0, 21, 300, 379}, 16, {150, 150, 150, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.closing ? " closing" : " opening"));
    // A closing case leaves the state at -1 and a collapsed ClipRect, so both are reset before the
    // next case.
    ktDraw::CancelClipTransition();
    ktDraw::SetClip(0, 0, 300, 400);
    ASSERT_EQ(ktDraw::BeginClipTransition(c.closing, c.type, 400.0f, 100), 1);
    ASSERT_EQ(ktDraw::StepClipTransition(), 1);
    EXPECT_EQ(Clip(), c.first);
    // Starts at 1 for the step already taken above; the bound of 100 ends the loop if a transition
    // keeps stepping without finishing.
    int steps = 1;
    while (ktDraw::ClipScroll.ClipTransitionState > 0 && steps < 100) steps += ktDraw::StepClipTransition();
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(Clip(), c.last);
    // The state is positive while edges move, 0 once fully open and -1 once closed.
    EXPECT_EQ(ktDraw::ClipScroll.ClipTransitionState, c.closing ? -1 : 0);
  }
}

TEST_F(ClipScrollTest, CollapsedPicturesDrawNothingUntilOpenedAgain) {
  DrawObjectId id = MakeObject(50, 50, [](int, int) { return 0xFFFFu; });
  ktDraw::SetClip(10, 20, 110, 220);
  ktDraw::CollapseClip();
  ktDraw::CollapseClip();  // the saved ClipRect stays the one before
  EXPECT_EQ(Clip(), (Edges{10, 20, 10, 20}));
  EXPECT_EQ(ktDraw::ClipScroll.ClipTransitionState, -1);
  EXPECT_EQ(ktDraw::StepClipTransition(), 0);
  ktDraw::ClearScreen();
  ktDraw::Put(0, 0, id, 0, 0, 50, 50);
  // (15, 25) lies inside both the white object and the ClipRect from before the collapse, so only
  // the collapse can keep it black.
  EXPECT_EQ(Back(15, 25), 0u);
  // Opening restores the saved ClipRect first and opens inside it.
  ASSERT_EQ(ktDraw::BeginClipTransition(0, 4, 1000.0f, 0), 1);
  EXPECT_EQ(Clip(), (Edges{10, 20, 10, 220}));
  // Step returns 0 once nothing is left to move, which ends the loop.
  while (ktDraw::StepClipTransition()) {
  }
  EXPECT_EQ(Clip(), (Edges{10, 20, 110, 220}));
  // Type 0 draws the type: (rand() mod 9) + 1.
  quillon::SetRandomState(12345);
  // The draw is predicted from the same seed, then the seed is set again so that Begin consumes
  // the same random number.
  const int expected = quillon::Rand() % 9 + 1;
  quillon::SetRandomState(12345);
  ASSERT_EQ(ktDraw::BeginClipTransition(1, 0, 10.0f, 0), 1);
  EXPECT_EQ(ktDraw::ClipScroll.clipType, expected);
  ktDraw::CancelClipTransition();
  // Types end at 9. The cancel above makes sure the refusal is due to the type and not to a
  // running transition.
  EXPECT_EQ(ktDraw::BeginClipTransition(0, 10, 10.0f, 0), 0);
}

class ScrollViewTest : public ClipScrollTest {
 protected:
  // The tile: each pixel its own colour. The image: 1000 rows, transparent
  // but for one marked row every 100, whose colour tells the row.
  static uint32_t TileColor(int x, int y) { return RGB(static_cast<BYTE>(4 * x), static_cast<BYTE>(5 * y), 200); }
  // Row 300 is RGB(255, 60, 0) and row 600 RGB(255, 120, 0), so a pixel read back names its image
  // row.
  static COLORREF ImageColor(int, int y) { return y % 100 == 0 ? RGB(255, static_cast<BYTE>(y / 100 * 20), 0) : 0; }
  void Load(int height, int limit) {
    drawtest::AddResourceBitmap("SCROLL_IMAGE", 300, height, ImageColor);
    drawtest::AddResourceBitmap("SCROLL_TILE", 64, 48, [](int x, int y) { return TileColor(x, y); });
    ktDraw::LoadScrollView("SCROLL_IMAGE", "SCROLL_TILE", limit);
  }
  // Packs a colour as RGB565, the layout Start() uses by default, dropping the low bits:
  // TileColor(1, 1) = RGB(4, 5, 200) becomes 0x0039.
  uint32_t Raw(COLORREF c) {
    return ((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3);
  }
  void Frame() {
    ktDraw::ClearScreen();
    ktDraw::Present();
  }
};

TEST_F(ScrollViewTest, TogglesOnlyOnceLoaded) {
  EXPECT_EQ(ktDraw::ToggleScrollView(), 0);
  EXPECT_EQ(ktDraw::ClipScroll.ScrollView, 0);
  Load(1000, 1000);
  EXPECT_EQ(ktDraw::ToggleScrollView(), 1000);
  EXPECT_EQ(ktDraw::ClipScroll.ScrollView, 1);
  EXPECT_EQ(ktDraw::ToggleScrollView(), 1);
  EXPECT_EQ(ktDraw::ClipScroll.ScrollView, 0);
}

TEST_F(ScrollViewTest, TilesDriftUpAndLeftAndWrap) {
  Load(1000, 1000);
  ktDraw::ToggleScrollView();
  testsupport::Writable(Shell).FrameSeconds = 0.5f;  // 5 pixels a frame
  Frame();
  // The first frame shows the tiles before any drift; the movement of 5 pixels is first seen in
  // the second. (65, 50) is one tile further each way: 65 - 64 = 1, 50 - 48 = 2.
  EXPECT_EQ(Back(1, 1), Raw(TileColor(1, 1)));
  EXPECT_EQ(Back(65, 50), Raw(TileColor(1, 2)));
  Frame();
  EXPECT_EQ(Back(1, 1), Raw(TileColor(6, 6)));
  // Eleven more frames make 13 in all, a drift of 65 pixels.
  for (int i = 2; i < 13; ++i) Frame();
  EXPECT_FLOAT_EQ(ktDraw::ClipScroll.tileX, -1.0f);  // -65 wrapped by 64
  EXPECT_FLOAT_EQ(ktDraw::ClipScroll.tileY, -17.0f);  // -65 wrapped by 48
}

TEST_F(ScrollViewTest, TheHeldKeyScrollsTheImageWithinItsLimits) {
  Load(1000, 1000);
  ktDraw::ToggleScrollView();
  struct Step {
    uint32_t key;
    float seconds;
    float position;  // after the frame
  };
  // Up and down move 100 pixels a second, left and right 300. The third step would reach 700 but
  // stops at 600, the image height 1000 less the 400 visible rows; the last would reach -50 and
  // stops at 0. Space moves nothing.
  const Step steps[] = {{VK_DOWN, 1.0f, 100.0f}, {VK_RIGHT, 1.0f, 400.0f}, {VK_DOWN, 3.0f, 600.0f},
                        {VK_UP, 0.5f, 550.0f},   {VK_SPACE, 1.0f, 550.0f}, {VK_LEFT, 2.0f, 0.0f}};
  for (const Step& s : steps) {
    ktDraw::ScrollKeyDown(s.key);
    testsupport::Writable(Shell).FrameSeconds = s.seconds;
    Frame();
    EXPECT_FLOAT_EQ(ktDraw::ClipScroll.ScrollPosition, s.position) << s.key;
  }
  // The image from the position down fills the ClipRect.
  ktDraw::ScrollKeyUp(ktDraw::ClipScroll.ScrollKey);
  // The key had to be released first, or the next frame would move the position away from 250.
  testsupport::Writable(ktDraw::ClipScroll).ScrollPosition = 250.0f;
  Frame();
  // Screen row 50 shows image row 250 + 50 = 300, one of the marked rows.
  EXPECT_EQ(Back(10, 50), Raw(ImageColor(0, 300)));
  EXPECT_EQ(Back(10, 350), Raw(ImageColor(0, 600)));
  // An image shorter than the ClipRect stays at its top and is drawn as far
  // as it goes.
  Load(200, 200);
  ktDraw::ScrollKeyDown(VK_DOWN);
  Frame();
  EXPECT_FLOAT_EQ(ktDraw::ClipScroll.ScrollPosition, 0.0f);
  EXPECT_EQ(Back(10, 100), Raw(ImageColor(0, 100)));
}

// Screen registers the display's part in the shell's steps: the window
// procedure keeps the scroll key while the view is on, polls read up meanwhile,
// and a scene change cancels an opening clip transition.
TEST_F(ScrollViewTest, TheShellKeepsTheScrollKeyAndAScenesChangeCancelsTheClip) {
  Load(1000, 1000);
  ktDraw::ToggleScrollView();
  host_.PushKeyDown(VK_DOWN);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) MainWndProc(m.hwnd, m.message, m.wParam, m.lParam);
  EXPECT_EQ(ktDraw::ClipScroll.ScrollKey, VK_DOWN);
  KeyPhase phase = 0;
  // The key is still down, yet the poll must report it as up because the view has claimed it.
  ktSystem::KeyState(VK_DOWN, phase);
  EXPECT_EQ(phase, 0);
  host_.PushKeyUp(VK_DOWN);
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) MainWndProc(m.hwnd, m.message, m.wParam, m.lParam);
  EXPECT_EQ(ktDraw::ClipScroll.ScrollKey, 0u);
  ktDraw::ToggleScrollView();

  ktDraw::SetClip(0, 0, 300, 400);
  // At 10 pixels a second the opening is far from done when the scene changes, so the full
  // ClipRect below can only come from the cancel.
  ASSERT_EQ(ktDraw::BeginClipTransition(0, 5, 10.0f, 0), 1);
  ktSystem::RegisteredDisplayHooks().SceneChanged();
  EXPECT_EQ(ktDraw::ClipScroll.ClipTransitionState, 0);
  EXPECT_EQ(Clip(), (Edges{0, 0, 300, 400}));
}

}  // namespace
