// The one record of run state, and the ids of the game's pictures and sounds.
#pragma once

#include <cstdint>

using DrawObjectId = int32_t;
using SoundObjectId = int32_t;

enum ObjectKind : int32_t {
  Hazard = 0,     // a pink star: costs a spare life
  SpeedItem = 1,  // a yellow gear: raises the speed
  LifeItem = 2,   // a blue cube: gives a spare life
};

struct FallingObject {
  int32_t kind;
  int32_t x;
  int32_t y;
  bool active;
};

struct GameState {
  int32_t playerX;
  int32_t speed;
  int32_t lives;
  int32_t frameCount;
  int32_t invulnerable;
  int32_t activeCount;
  FallingObject objects[30];
  int32_t titleJitter;
  int32_t titleBlocks;
  int32_t walkPhase;
};

extern GameState Game;

// Asset ids, stored by GameInit.
struct GameAssets {
  DrawObjectId open1, open2, down, me, back, end;
  SoundObjectId hit, speedUp, lifeUp;
};
extern GameAssets Assets;

// Puts the game's records (Game, Assets, Dialog, Submission) back to the
// values the process starts with, the score server's base to the build
// setting. For tests: the program never calls it.
void ResetGameRecords();

// The frame wait slot of the game's scenes and the frame lengths it sets.
constexpr int32_t kFrameWait = 1;
constexpr uint32_t kPlayFrameMs = 30;
constexpr uint32_t kGameOverFrameMs = 120;
constexpr int32_t kMaxObjects = 30;
