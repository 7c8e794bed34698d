// The game-over scene: the walking figure, its 120 ms pace, and Space, which
// resets the run before the frame is drawn and goes back to the title.
#include <algorithm>

#include "app/random.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

class GameOverScene : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Enter(kGameOverScene);
    host_.SetFrameLimit(16);
  }
  // The run as it ended.
  static void EndedRun() {
    Game.frameCount = 12345;
    Game.lives = 0;
    Game.speed = 8;
    Game.playerX = 40;
    Game.titleJitter = Game.titleBlocks = 0;
  }
  // The pixels of the TIME line in the last presented frame.
  std::vector<uint32_t> TimeLine() const {
    std::vector<uint32_t> pixels;
    if (host_.Frames().empty()) {
      ADD_FAILURE() << "no frame presented";
      return pixels;
    }
    const host::HeadlessHost::Frame& f = host_.Frames().back();
    for (int y = 225; y < 260; ++y)
      for (int x = 130; x < 300; ++x) pixels.push_back(f.Pixel(x, y));
    return pixels;
  }
};

TEST_F(GameOverScene, FigureWalksOnTheSpotEvery120Milliseconds) {
  Game.walkPhase = 5;
  platform::EnableCallLog(true);
  std::vector<uint64_t> waitEnds;
  for (int frame = 1; frame <= 9; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    platform::ClearCallLog();
    GameOverFrame();
    const int phase = (5 + frame) % 7;
    EXPECT_EQ(Game.walkPhase, phase);
    EXPECT_EQ(CountLogLines(CopyLine(50, 350, 400 + 50 * phase, 0, 450 + 50 * phase, 50)), 1);
    EXPECT_EQ(CountLogLines(CopyLine(50, 160, 0, 0, 200, 28)), 1);
    waitEnds.push_back(host_.NowMicroseconds());
  }
  // From one wait's end to the next: 121 clock milliseconds and the last
  // clock read or two (the clock moves 1 ms per read).
  for (size_t i = 1; i < waitEnds.size(); ++i) {
    const uint64_t gap = waitEnds[i] - waitEnds[i - 1];
    EXPECT_GE(gap, 121000u) << "frame " << i + 1;
    EXPECT_LE(gap, 123000u) << "frame " << i + 1;
  }
}

TEST_F(GameOverScene, SpaceResetsTheRunAndChangesToTheTitle) {
  // The TIME line of a fresh run, drawn without any transition.
  Game.frameCount = 0;
  GameOverFrame();
  const std::vector<uint32_t> freshTime = TimeLine();
  EndedRun();
  GameOverFrame();
  ASSERT_NE(TimeLine(), freshTime);

  // Space: find the first copy of the transition, then repeat the frame with
  // the transition's copies refused, so the frame itself reaches the window.
  Hold({VK_SPACE});
  platform::EnableCallLog(true);
  platform::ClearCallLog();
  GameOverFrame();
  const std::vector<std::string> log = platform::CallLog();
  const auto firstBand = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind(CopyLine(0, 0, 0, 0, 300, 21), 0) == 0;  // the band at y 0, 21 rows high
  });
  ASSERT_NE(firstBand, log.end());
  const int copiesBefore = static_cast<int>(
      std::count_if(log.begin(), firstBand, [](const std::string& l) { return l.rfind("IDirectDrawSurface::BltFast", 0) == 0; }));

  Enter(kGameOverScene);
  EndedRun();
  const int32_t walkPhase = Game.walkPhase;
  quillon::SetRandomState(99);
  platform::InjectFailure("IDirectDrawSurface::BltFast", copiesBefore);
  GameOverFrame();
  platform::ClearFailures();

  EXPECT_EQ(TimeLine(), freshTime);  // TIME 000000
  EXPECT_EQ(Shell.CurrentScene, kTitleScene);
  EXPECT_EQ(Shell.PreviousScene, kNoScene);
  EXPECT_EQ(ktDraw::Presentation.TransitionType, ktDraw::kThinningBands);
  EXPECT_EQ(ktDraw::Presentation.TransitionLength, 20);
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 19);
  EXPECT_EQ(Game.frameCount, 0);
  EXPECT_EQ(Game.lives, 3);
  EXPECT_EQ(Game.speed, 5);
  EXPECT_EQ(Game.playerX, 125);
  EXPECT_EQ(Game.titleJitter, 150);
  EXPECT_EQ(Game.titleBlocks, 100);
  EXPECT_EQ(Game.walkPhase, (walkPhase + 1) % 7);  // not reset
  EXPECT_EQ(quillon::RandomState(), static_cast<uint32_t>(kCalendarSeconds));  // seeded afresh
}

// A tap whose press and release both come between two 121 ms frames still
// leads back to the title, once.
TEST_F(GameOverScene, AQuickTapOfSpaceIsNotLost) {
  GameOverFrame();
  host_.PushKey(VK_SPACE);
  TakeAllMessages();
  GameOverFrame();
  EXPECT_EQ(Shell.CurrentScene, kTitleScene);
  Enter(kGameOverScene);
  GameOverFrame();
  EXPECT_EQ(Shell.CurrentScene, kGameOverScene) << "the tap counts for one poll only";
}

}  // namespace
}  // namespace gametest
