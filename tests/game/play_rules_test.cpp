// The play scene's rules, frame by frame from known generator states and
// scripted keys: spawning, falling, the collision window, items and their
// caps, hits and invulnerability, movement, and the hit that ends the run.
#include <cstdlib>

#include "tests/game/game_fixture.h"
#include "tests/game/random_model.h"

namespace gametest {
namespace {

// Drives the play scene one frame at a time and compares the resulting game state, and for the
// figure the logged copy calls, with worked-out values. A test writes the counters it depends on
// into Game, places objects, then runs a frame with PlayFrom from a generator state found by
// StateWhere, so the random draws are known beforehand. Game is shared and carries over between
// frames, so loops over cases reset the fields that an earlier case may have changed. Objects are
// placed one fall step above the height under test, because falling comes before the collision
// pass.
class PlayRules : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Enter(kPlayScene);
    ClearField();
  }
  // A state whose first draw refuses a spawn.
  const uint32_t noSpawn_ = StateWhere(1, 32767);
};

// The figure's copy as the call log shows it once clipped to the field.
std::string FigureLine(int32_t x, int cell) {
  // At x = -8 with cell 5, 8 columns are cut: the copy lands at 0 and reads source columns 258 to
  // 300. At x = 258 with cell 9 the right side loses 8, so it reads 450 to 492.
  const int cutLeft = x < 0 ? -x : 0;
  const int cutRight = x + 50 > 300 ? x + 50 - 300 : 0;
  return CopyLine(x + cutLeft, 350, 50 * cell + cutLeft, 0, 50 * cell + 50 - cutRight, 50);
}

// The index counts draws from 1, while the Draws array given to the predicate counts from 0: index
// 3 is d[2].
struct SpawnCase {
  const char* what;
  int index, value;  // draw `index` of the frame gives `value`
  bool (*also)(const Draws&);
  bool spawns;
  int x;  // -1: not checked
  ObjectKind kind;
  int drawsUsed;
};

// Draw 1 decides whether to spawn, draw 2 gives x, draw 3 separates hazard from item, and draw 4,
// taken for items alone, picks the item. The x rows follow draw * 250 / 32767 in whole numbers:
// 131 gives 32750 / 32767 = 0, 132 gives 33000 / 32767 = 1, and 32767 would give 250 but is held
// at 249.
TEST_F(PlayRules, SpawnDrawsAndThresholds) {
  auto spawnHazard = [](const Draws& d) { return d[0] < 5461 && d[2] >= 3276; };
  auto spawn = [](const Draws& d) { return d[0] < 5461; };
  auto spawnItem = [](const Draws& d) { return d[0] < 5461 && d[2] < 3276; };
  auto spawnGear = [](const Draws& d) { return d[0] < 5461 && d[3] < 16384; };
  const SpawnCase cases[] = {
      {"5461 refuses, one draw", 1, 5461, nullptr, false, -1, Hazard, 1},
      {"5460 spawns", 1, 5460, [](const Draws& d) { return d[2] >= 3276; }, true, -1, Hazard, 3},
      {"x from 0", 2, 0, spawnHazard, true, 0, Hazard, 3},
      {"x from 131", 2, 131, spawnHazard, true, 0, Hazard, 3},
      {"x from 132", 2, 132, spawnHazard, true, 1, Hazard, 3},
      {"x from 32766", 2, 32766, spawnHazard, true, 249, Hazard, 3},
      {"x from 32767 capped", 2, 32767, spawnHazard, true, 249, Hazard, 3},
      {"3276 is a hazard, no fourth draw", 3, 3276, spawn, true, -1, Hazard, 3},
      {"3275 is an item", 3, 3275, spawnGear, true, -1, SpeedItem, 4},
      {"16383 is a gear", 4, 16383, spawnItem, true, -1, SpeedItem, 4},
      {"16384 is a cube", 4, 16384, spawnItem, true, -1, LifeItem, 4},
  };
  for (const SpawnCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearField();
    Game.frameCount = 0;
    const uint32_t state = StateWhere(c.index, c.value, c.also);
    PlayFrom(state);
    // Comparing the generator's state catches an extra or missing draw even when the spawned
    // object looks right.
    EXPECT_EQ(quillon::RandomState(), StepForward(state, c.drawsUsed));
    EXPECT_EQ(Game.activeCount, c.spawns ? 1 : 0);
    const FallingObject& o = Game.objects[0];
    EXPECT_EQ(o.active, c.spawns);
    if (!c.spawns) continue;
    // Still at the starting height: an object gets no fall step in the frame that spawns it.
    EXPECT_EQ(o.y, -50);
    EXPECT_EQ(o.kind, c.kind);
    const Draws d = Predict(state);
    EXPECT_EQ(o.x, c.x >= 0 ? c.x : std::min(d[1] * 250 / 32767, 249));
  }
}

TEST_F(PlayRules, SpawnTakesTheLowestFreeSlot) {
  // Two objects stay below the early cap of 3, so one more spawn is allowed, and slot 1 is the gap
  // it must fill.
  Place(0, Hazard, 0, -300);
  Place(2, Hazard, 0, -300);
  PlayFrom(StateWhere(1, 0));
  EXPECT_TRUE(Game.objects[1].active);
  EXPECT_EQ(Game.objects[1].y, -50);
  EXPECT_FALSE(Game.objects[3].active);
  EXPECT_EQ(Game.activeCount, 3);
}

struct CapCase {
  int32_t frameBefore, active;
  bool draws;
};

TEST_F(PlayRules, SpawnCapGrowsEvery200FramesUpTo30) {
  // The cap is frameCount / 200 + 3, at most 30, taken after the frame has counted itself. From
  // 198 the frame is 199 and the cap 3, so 3 active objects block a spawn; from 199 it is 200 and
  // the cap 4. At 10000 the formula gives 53, so the limit of 30 decides.
  const CapCase cases[] = {{198, 3, false}, {199, 3, true},    {398, 4, false},
                           {399, 4, true},  {9999, 29, true}, {9999, 30, false}};
  const uint32_t spawnState = StateWhere(1, 0);
  for (const CapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frameCount " << c.frameBefore << " + 1, " << c.active << " active");
    ClearField();
    // Far enough above the field that even the fall of 17 at frame 10000 brings none of them near
    // the player or the bottom.
    for (int i = 0; i < c.active; ++i) Place(i, Hazard, 0, -2000);
    Game.frameCount = c.frameBefore;
    PlayFrom(spawnState);
    // At the cap the generator must stay untouched: the count is tested before the first draw, not
    // after it.
    EXPECT_EQ(quillon::RandomState() != spawnState, c.draws);
    EXPECT_EQ(Game.activeCount, c.active + (c.draws ? 1 : 0));
  }
}

TEST_F(PlayRules, FallGrowsEvery800Frames) {
  // The fall is frameCount / 800 + 5 with the new count: 798 + 1 still gives 5, 799 + 1 gives 6.
  const std::pair<int32_t, int32_t> cases[] = {{0, 5}, {798, 5}, {799, 6}, {1598, 6}, {1599, 7}};
  for (auto [frameBefore, fall] : cases) {
    SCOPED_TRACE(testing::Message() << "frameCount " << frameBefore << " + 1");
    ClearField();
    Place(0, Hazard, 0, 0);
    Game.frameCount = frameBefore;
    PlayFrom(noSpawn_);
    EXPECT_EQ(Game.objects[0].y, fall);
  }
}

struct TouchCase {
  int32_t y;   // after this frame's fall
  int32_t dx;  // object x - playerX
  bool removed, hit;
};

TEST_F(PlayRules, CollisionWindow) {
  // A touch needs y above 320 and at most 400, and a distance below 30 on either side. Past 400
  // the object is removed without a hit, even straight over the player.
  const TouchCase cases[] = {
      {320, 0, false, false}, {321, 0, true, true},    {400, 0, true, true},    {401, 0, true, false},
      {350, 29, true, true},  {350, -29, true, true},  {350, 30, false, false}, {350, -30, false, false},
      {401, 100, true, false}};
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " dx " << c.dx);
    ClearField();
    Game.frameCount = 0;
    Game.lives = 3;
    // A hit in the row before leaves 40 here, which would skip this row's collision pass.
    Game.invulnerable = 0;
    Place(0, Hazard, Game.playerX + c.dx, c.y - 5);
    PlayFrom(noSpawn_);
    EXPECT_EQ(Game.objects[0].active, !c.removed);
    EXPECT_EQ(Game.activeCount, c.removed ? 0 : 1);
    EXPECT_EQ(Game.lives, c.hit ? 2 : 3);
    EXPECT_EQ(Game.invulnerable, c.hit ? 40 : 0);
  }
}

struct CatchCase {
  ObjectKind kind;
  int32_t speed, lives;
  int32_t speedAfter, livesAfter, invulnerableAfter;
};

TEST_F(PlayRules, ItemsHitsAndCaps) {
  // Speed stops at 9 and lives at 99. A hazard takes one life and also drops the speed back to 5.
  const CatchCase cases[] = {{SpeedItem, 8, 3, 9, 3, 0}, {SpeedItem, 9, 3, 9, 3, 0}, {LifeItem, 5, 98, 5, 99, 0},
                             {LifeItem, 5, 99, 5, 99, 0}, {Hazard, 9, 3, 5, 2, 40},  {Hazard, 7, 99, 5, 98, 40}};
  for (const CatchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " speed " << c.speed << " lives " << c.lives);
    ClearField();
    Game.frameCount = 0;
    Game.speed = c.speed;
    Game.lives = c.lives;
    Game.invulnerable = 0;
    Place(0, c.kind, Game.playerX, 340);
    PlayFrom(noSpawn_);
    EXPECT_FALSE(Game.objects[0].active);  // collected, even at a cap
    EXPECT_EQ(Game.activeCount, 0);
    EXPECT_EQ(Game.speed, c.speedAfter);
    EXPECT_EQ(Game.lives, c.livesAfter);
    EXPECT_EQ(Game.invulnerable, c.invulnerableAfter);
    EXPECT_EQ(Shell.CurrentScene, kPlayScene);
  }
}

// The first hit sets the counter in the middle of the pass, so later slots are skipped in that
// same frame. Both hazards are within reach, at 345 and 350, and slot order decides which one
// counts.
TEST_F(PlayRules, TwoHazardsInOneFrameCostOneLife) {
  Place(0, Hazard, Game.playerX, 340);
  Place(1, Hazard, Game.playerX + 10, 345);
  PlayFrom(noSpawn_);
  EXPECT_EQ(Game.lives, 2);
  EXPECT_EQ(Game.invulnerable, 40);
  EXPECT_FALSE(Game.objects[0].active);
  EXPECT_TRUE(Game.objects[1].active);  // skipped: it falls on
  EXPECT_EQ(Game.objects[1].y, 350);
  EXPECT_EQ(Game.activeCount, 1);
}

TEST_F(PlayRules, InvulnerabilitySkipsTheWholePassFor39FramesAndBlinks) {
  // As right after a hit: the next frames start with 39 down to 1.
  Game.invulnerable = 40;
  // Any collision pass would remove this object at once, so its survival shows that removal at the
  // bottom is suspended too, not just hits.
  Place(0, Hazard, 0, 1000);            // has left the field
  Place(1, Hazard, Game.playerX, 200);  // at 395 in frame 39, at 400 in frame 40
  platform::EnableCallLog(true);
  for (int frame = 1; frame <= 39; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    platform::ClearCallLog();
    PlayFrom(noSpawn_);
    EXPECT_EQ(Game.invulnerable, 40 - frame);
    EXPECT_EQ(Game.lives, 3);
    EXPECT_TRUE(Game.objects[0].active);
    EXPECT_TRUE(Game.objects[1].active);
    // The figure is drawn when the remaining count is even: frame 1 leaves 39 and hides it, frame
    // 2 leaves 38 and shows it.
    EXPECT_EQ(CountLogLines(FigureLine(Game.playerX, 7)), frame % 2 == 0 ? 1 : 0);
  }
  EXPECT_EQ(Game.objects[1].y, 395);
  platform::ClearCallLog();
  PlayFrom(noSpawn_);
  EXPECT_EQ(CountLogLines(FigureLine(Game.playerX, 7)), 1);
  EXPECT_FALSE(Game.objects[0].active);  // removed by the first pass again
  EXPECT_FALSE(Game.objects[1].active);
  EXPECT_EQ(Game.lives, 2);
  // The count falls from 1 to 0 before the pass, so the hazard at y 400, still inside the window,
  // hits and starts it again at 40.
  EXPECT_EQ(Game.invulnerable, 40);
  EXPECT_EQ(Game.activeCount, 0);
}

struct MoveCase {
  bool left, right;
  int32_t x, speed;
  int32_t xAfter;
  int cell;  // with frameCount 0 + 1, phase 1: 5 walking left, 9 walking right, 7 standing
};

TEST_F(PlayRules, Movement) {
  // Left wins when both arrows are held, unless x is already 0 or less; then right applies. The
  // edge is tested before the step, which is never shortened: 1 at speed 9 goes to -8, and 249
  // goes to 258. A blocked arrow leaves the figure in its standing cell.
  const MoveCase cases[] = {
      {true, false, 125, 5, 120, 5}, {false, true, 125, 5, 130, 9},  {true, true, 125, 5, 120, 5},
      {true, true, 0, 5, 5, 9},      {true, true, -8, 9, 1, 9},      {true, false, 0, 5, 0, 7},
      {false, true, 250, 5, 250, 7}, {true, false, 1, 9, -8, 5},     {false, true, 249, 9, 258, 9},
      {false, false, 125, 5, 125, 7}, {true, true, 250, 5, 245, 5},
  };
  platform::EnableCallLog(true);
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.left ? "left " : "") << (c.right ? "right " : "") << "from " << c.x
                                    << " at speed " << c.speed);
    if (c.left && c.right)
      Hold({VK_LEFT, VK_RIGHT});
    else if (c.left)
      Hold({VK_LEFT});
    else if (c.right)
      Hold({VK_RIGHT});
    else
      Hold({});
    // The walking cell depends on the frame count, so each row starts from the same phase.
    Game.frameCount = 0;
    Game.playerX = c.x;
    Game.speed = c.speed;
    platform::ClearCallLog();
    PlayFrom(noSpawn_);
    EXPECT_EQ(Game.playerX, c.xAfter);
    EXPECT_EQ(CountLogLines(FigureLine(c.xAfter, c.cell)), 1);
  }
}

TEST_F(PlayRules, ArrowsReadNothingWhileTheTransitionRuns) {
  Hold({VK_LEFT});
  ktDraw::StartTransition(ktDraw::kThinningBands, 2, ktDraw::kReveal);  // two steps left
  PlayFrom(noSpawn_);
  PlayFrom(noSpawn_);
  // The second frame draws the last step only after its keys were handled, so the step reads 0
  // here though the arrow has not yet acted.
  EXPECT_EQ(Game.playerX, 125);
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 0);
  PlayFrom(noSpawn_);
  EXPECT_EQ(Game.playerX, 120);
}

TEST_F(PlayRules, TheFourthHitEndsTheRun) {
  const int requestsBefore = Dialog.OpenDialogRequests;
  for (int hit = 1; hit <= 4; ++hit) {
    SCOPED_TRACE(testing::Message() << "hit " << hit);
    // Without this reset the hit before would protect the player and the next hazard would not
    // count.
    Game.invulnerable = 0;
    Place(0, Hazard, Game.playerX, 340);
    PlayFrom(noSpawn_);
    // Three hits bring the lives from 3 to 0 and play goes on; the fourth, taken at 0, ends the
    // run and leaves the lives at 0, not -1.
    EXPECT_EQ(Game.lives, hit < 4 ? 3 - hit : 0);
    if (hit < 4) {
      EXPECT_EQ(Shell.CurrentScene, kPlayScene);
    }
  }
  EXPECT_EQ(Shell.CurrentScene, kGameOverScene);
  EXPECT_EQ(Shell.PreviousScene, kNoScene);
  EXPECT_EQ(ktDraw::Presentation.TransitionType, ktDraw::kOpeningRows);
  EXPECT_EQ(ktDraw::Presentation.TransitionLength, 10);
  EXPECT_EQ(ktDraw::Presentation.TransitionStep, 9);  // the frame's own Present drew the first step
  EXPECT_EQ(ktDraw::Presentation.TransitionDirection, ktDraw::kReveal);
  EXPECT_EQ(Dialog.DialogMode, kNameEntryMode);
  EXPECT_EQ(Dialog.OpenDialogRequests, requestsBefore + 1);  // no table stored: the run qualifies
}

}  // namespace
}  // namespace gametest
