// The title scene: Space and Return, and the logo's three phases.
#include "app/random.h"
#include "tests/game/game_fixture.h"
#include "tests/game/random_model.h"

namespace gametest {
namespace {

class TitleScene : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Enter(kTitleScene);
  }
};

// One combination of held keys, the scene expected after a single title frame, and whether that
// frame asks for the ranking dialog.
struct TitleKeyCase {
  const char* what;
  bool space, enter;
  SceneId sceneAfter;
  bool ranking;
};

// With both keys held Space wins: the play scene starts and no dialog is requested.
TEST_F(TitleScene, SpaceStartsAndReturnOpensTheRankingButNotBoth) {
  const TitleKeyCase cases[] = {
      {"Space", true, false, kPlayScene, false},
      {"Return", false, true, kTitleScene, true},
      {"Space and Return", true, true, kPlayScene, false},
      {"nothing", false, false, kTitleScene, false},
  };
  for (const TitleKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene is entered afresh for each row, as a Space row leaves the game in the play scene.
    // The dialog mode is cleared for the same reason after a Return row.
    Enter(kTitleScene);
    Dialog.DialogMode = kNoDialogMode;
    if (c.space && c.enter)
      Hold({VK_SPACE, VK_RETURN});
    else if (c.space)
      Hold({VK_SPACE});
    else if (c.enter)
      Hold({VK_RETURN});
    else
      Hold({});
    // The request counter runs on from row to row, so the difference is compared and not the
    // total.
    const int before = Dialog.OpenDialogRequests;
    TitleFrame();
    EXPECT_EQ(Shell.CurrentScene, c.sceneAfter);
    EXPECT_EQ(Dialog.OpenDialogRequests - before, c.ranking ? 1 : 0);
    EXPECT_EQ(Dialog.DialogMode, c.ranking ? kRankingMode : kNoDialogMode);
    if (c.sceneAfter == kPlayScene) {
      EXPECT_EQ(Shell.PreviousScene, kNoScene);
      EXPECT_EQ(ktDraw::Presentation.TransitionType, ktDraw::kThinningBands);
      // The step counts down from the length: set to 20, it reads 19 once one Present has run.
      EXPECT_EQ(ktDraw::Presentation.TransitionLength, 20);
      EXPECT_EQ(ktDraw::Presentation.TransitionStep, 19);  // the title's own Present drew the first step
    } else {
      EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
    }
  }
}

// Copies of the caption: the only copies drawn at y 300 and below.
int CaptionCopies() {
  int n = 0;
  for (const std::string& line : platform::CallLog()) {
    int x = 0, y = 0;
    // A result of 2 means the line is a BltFast with both coordinates; other log lines fail to
    // match. The logo's rows lie at y 180 to 215, so the limit of 300 leaves them out.
    if (std::sscanf(line.c_str(), "IDirectDrawSurface::BltFast %d %d", &x, &y) == 2 && y >= 300) ++n;
  }
  return n;
}

// Frames 1 to 150 jitter the logo, 151 to 250 sharpen the caption, and 251 and 252 show that the
// picture then stays put.
TEST_F(TitleScene, LogoJittersFor150FramesThenTheCaptionSharpensFor100) {
  platform::EnableCallLog(true);
  for (int frame = 1; frame <= 252; ++frame) {
    SCOPED_TRACE(testing::Message() << "title frame " << frame);
    platform::ClearCallLog();
    // Taken before the frame, so that StepForward can work out where the generator must stand
    // afterwards: 36 steps on for the logo's 36 rows, or unmoved.
    const uint32_t before = quillon::RandomState();
    TitleFrame();
    const bool jitter = frame <= 150;
    // One draw per logo row while it jitters, none afterwards.
    EXPECT_EQ(quillon::RandomState(), StepForward(before, jitter ? 36 : 0));
    // Both counters are read after the frame has drawn and counted down. Jitter is 149 after frame
    // 1 and 0 after frame 150; titleBlocks is 99 after frame 151, though that frame drew with 100,
    // and 0 after frame 250.
    EXPECT_EQ(Game.titleJitter, jitter ? 150 - frame : 0);
    EXPECT_EQ(Game.titleBlocks, frame <= 150 ? 100 : std::max(0, 250 - frame));
    if (jitter) {
      EXPECT_EQ(CaptionCopies(), 0);
      // The logo in one piece must be absent while it jitters, because it is then copied row by
      // row.
      EXPECT_EQ(CountLogLines(CopyLine(60, 180, 0, 0, 165, 36)), 0);
    } else {
      EXPECT_EQ(CountLogLines(CopyLine(60, 180, 0, 0, 165, 36)), 1);
    }
    // The last jittering frame. The sum must be exactly 1, so a row may sit at either x but may
    // not be missing or drawn twice.
    if (frame == 150) {
      // Amount 1: every row at 59 or 60.
      for (int row = 0; row < 36; ++row)
        EXPECT_EQ(CountLogLines(CopyLine(59, 180 + row, 0, row, 165, row + 1)) +
                      CountLogLines(CopyLine(60, 180 + row, 0, row, 165, row + 1)),
                  1)
            << "row " << row;
    }
    if (frame == 151) {
      // 100-row blocks: source row 0 fills rows 300 to 399.
      EXPECT_EQ(CountLogLines(CopyLine(65, 300, 0, 0, 163, 1)), 1);
      // The last row of the block still shows source row 0.
      EXPECT_EQ(CountLogLines(CopyLine(65, 399, 0, 0, 163, 1)), 1);
      // The logo stands at x 60 by now, so the prefix with x 65 counts caption rows alone.
      EXPECT_EQ(CountLogLines("IDirectDrawSurface::BltFast 65 "), 100);
    }
    if (frame == 250) {
      // Blocks of 1: a plain copy row by row.
      EXPECT_EQ(CaptionCopies(), 20);
      for (int row = 0; row < 20; ++row) EXPECT_EQ(CountLogLines(CopyLine(65, 300 + row, 0, row, 163, row + 1)), 1);
    }
    // Once sharp, the caption is one copy of 163 by 20 instead of 20 single rows.
    if (frame > 250) {
      EXPECT_EQ(CaptionCopies(), 1);
      EXPECT_EQ(CountLogLines(CopyLine(65, 300, 0, 0, 163, 20)), 1);
    }
  }
}

}  // namespace
}  // namespace gametest
