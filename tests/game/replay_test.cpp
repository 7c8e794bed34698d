// One whole session on the headless host, from WinMain through the title, a
// run with scripted arrow keys, the game over and back to the title, checked
// against a model of the play rules: any change to the rules or to the order
// of the random draws changes the run.
#include <cstdlib>
#include <functional>

#include "platform/registry/registry.h"
#include "tests/game/game_fixture.h"
#include "tests/game/random_model.h"

namespace gametest {
namespace {

// Keys held over ranges of presented frames, both ends included.
struct KeySpan {
  uint32_t key;
  uint64_t from, to;
};

constexpr uint64_t kStartFrame = 161;  // the title frame that sees Space
constexpr uint64_t kFirstPlayFrame = kStartFrame + 1;
const KeySpan kArrows[] = {{VK_LEFT, 200, 240}, {VK_RIGHT, 260, 300}, {VK_LEFT, 320, 330}, {VK_RIGHT, 320, 335}};

bool Held(uint32_t key, uint64_t frame) {
  for (const KeySpan& s : kArrows)
    if (s.key == key && s.from <= frame && frame <= s.to) return true;
  return false;
}

// The play rules, replayed from the generator state at the first play frame.
struct RunModel {
  struct Object {
    int32_t kind = 0, x = 0, y = 0;
    bool active = false;
  };
  int32_t playerX = 125, speed = 5, lives = 3, frameCount = 0, invulnerable = 0, activeCount = 0;
  Object objects[30];
  RandomModel random;
  bool ended = false;

  void Frame(uint64_t frame) {
    ++frameCount;
    if (invulnerable > 0) --invulnerable;
    const bool keysRead = frame > kStartFrame + 19;  // the 20-step wipe ends in frame kStartFrame + 19
    const bool left = keysRead && Held(VK_LEFT, frame), right = keysRead && Held(VK_RIGHT, frame);
    if (left && playerX > 0)
      playerX -= speed;
    else if (right && playerX < 250)
      playerX += speed;
    for (Object& o : objects)
      if (o.active) o.y += frameCount / 800 + 5;
    if (activeCount < frameCount / 200 + 3 && activeCount < 30 && random.Next() < 5461) {
      Object* o = objects;
      while (o->active) ++o;
      o->y = -50;
      o->x = std::min(random.Next() * 250 / 32767, 249);
      o->kind = random.Next() >= 3276 ? 0 : (random.Next() < 16384 ? 1 : 2);
      o->active = true;
      ++activeCount;
    }
    for (Object& o : objects) {
      if (!o.active || invulnerable != 0) continue;
      if (o.y > 400) {
        o.active = false, --activeCount;
      } else if (o.y > 320 && std::abs(o.x - playerX) < 30) {
        o.active = false, --activeCount;
        if (o.kind == 0) {
          if (lives > 0)
            --lives, speed = 5, invulnerable = 40;
          else
            ended = true;
        } else if (o.kind == 1 && speed < 9) {
          ++speed;
        } else if (o.kind == 2 && lives < 99) {
          ++lives;
        }
      }
    }
  }
};

using Replay = GameRecordsTest;

TEST_F(Replay, TitleRunGameOverAndBackToTheTitle) {
  host_.SetFrameLimit(1);
  {
    // A stored table no run can beat, so no name entry interrupts the replay.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\Quillon", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD best = 0xFFFFFFFFu;
    RegSetValueExA(key, "score4", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&best), sizeof best);
    RegCloseKey(key);
  }

  std::vector<std::pair<uint64_t, SceneId>> scenes;  // first frame of each scene, as CurrentScene shows it
  std::vector<uint64_t> wipeEnds;                    // frames whose Present drew a wipe's last step
  std::vector<int32_t> lives;
  int32_t lastStep = 0, firstTitleJitter = -1;
  uint64_t endFrame = 0;
  int32_t framesPlayed = -1;
  uint32_t stateAtEnd = 0, stateAtPlayStart = 0;
  host_.PushActivate();
  host_.SetPresentHook([&](uint64_t n) {
    if (n == 1) firstTitleJitter = Game.titleJitter;
    if (scenes.empty() || scenes.back().second != Shell.CurrentScene) scenes.emplace_back(n, Shell.CurrentScene);
    if (lastStep != 0 && ktDraw::Presentation.TransitionStep == 0) wipeEnds.push_back(n);
    lastStep = ktDraw::Presentation.TransitionStep;
    if (n == kStartFrame) stateAtPlayStart = quillon::RandomState();
    if (Shell.CurrentScene == kPlayScene && (lives.empty() || lives.back() != Game.lives)) lives.push_back(Game.lives);
    if (n + 1 == kStartFrame) host_.PushKeyDown(VK_SPACE);
    if (n == kStartFrame + 1) host_.PushKeyUp(VK_SPACE);
    for (const KeySpan& s : kArrows) {
      if (n + 1 == s.from) host_.PushKeyDown(s.key);
      if (n == s.to) host_.PushKeyUp(s.key);
    }
    if (Shell.CurrentScene == kGameOverScene && endFrame == 0) {
      endFrame = n;
      framesPlayed = Game.frameCount;
      stateAtEnd = quillon::RandomState();
    }
    if (endFrame != 0 && n + 1 == endFrame + 16) host_.PushKeyDown(VK_SPACE);  // after the 10-step wipe
    if (endFrame != 0 && n == endFrame + 16) host_.PushKeyUp(VK_SPACE);
    if (endFrame != 0 && n == endFrame + 46) host_.PushKey(VK_ESCAPE);
    if (n == 20000) {
      ADD_FAILURE() << "the run did not end";
      host_.PushKey(VK_ESCAPE);
    }
  });
  RegisterGame();
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1), 0);
  ASSERT_NE(endFrame, 0u);
  // The game's own description made the window.
  EXPECT_EQ(host_.Window().titleUtf8, std::string(reinterpret_cast<const char*>(u8"クイロン！！")));
  EXPECT_EQ(host_.Window().clientWidth, 300);
  EXPECT_EQ(host_.Window().clientHeight, 400);

  EXPECT_EQ(firstTitleJitter, 149);  // frame 1 is the first title frame
  const std::vector<std::pair<uint64_t, SceneId>> expectedScenes = {
      {1, kTitleScene}, {kStartFrame, kPlayScene}, {endFrame, kGameOverScene}, {endFrame + 16, kTitleScene}};
  EXPECT_EQ(scenes, expectedScenes);
  const std::vector<uint64_t> expectedWipeEnds = {kStartFrame + 19, endFrame + 9, endFrame + 16 + 19};
  EXPECT_EQ(wipeEnds, expectedWipeEnds);
  EXPECT_EQ(lives, (std::vector<int32_t>{3, 4, 3, 2, 1, 0}));  // a cube, then four hazards
  EXPECT_EQ(framesPlayed, static_cast<int32_t>(endFrame - kStartFrame));  // one play frame per pass

  // The title drew 36 numbers in each of its 150 jitter frames, nothing after.
  EXPECT_EQ(stateAtPlayStart, StepForward(static_cast<uint32_t>(kCalendarSeconds), 150 * 36));
  RunModel model;
  model.random.state = stateAtPlayStart;
  uint64_t frame = kFirstPlayFrame;
  while (!model.ended && frame < 20000) model.Frame(frame++);
  EXPECT_EQ(model.frameCount, framesPlayed);
  EXPECT_EQ(model.random.state, stateAtEnd);
  EXPECT_EQ(framesPlayed / 10, 88) << "final score";

  // Back on the title: a fresh run, 30 title frames into the jitter.
  EXPECT_EQ(Game.frameCount, 0);
  EXPECT_EQ(Game.titleJitter, 150 - 30);
  EXPECT_EQ(quillon::RandomState(), StepForward(static_cast<uint32_t>(kCalendarSeconds), 30 * 36));
}

}  // namespace
}  // namespace gametest
