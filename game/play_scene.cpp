// The play scene: the run itself.
#include <cstdio>
#include <cstdlib>

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "app/random.h"
#include "draw/blit.h"
#include "draw/present.h"
#include "draw/text.h"
#include "game/game.h"
#include "game/game_state.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

// Six columns by eight rows of the 50-pixel tile cover 300 by 400 pixels.
void DrawBackground() {
  for (int32_t x = 0; x <= 250; x += 50)
    for (int32_t y = 0; y <= 350; y += 50) ktDraw::Put(x, y, Assets.back, 0, 0, 50, 50);
}

void MoveAndDrawPlayer(int32_t phase) {
  KeyPhase left = kKeyUp, right = kKeyUp;
  ktSystem::KeyState(VK_LEFT, left);
  ktSystem::KeyState(VK_RIGHT, right);
  int32_t cell;
  // Left wins when both keys are down, since right is tested only in the else branch.
  if (left == kKeyPressed && Game.playerX > 0) {
    Game.playerX -= Game.speed;
    // With phase 0 to 6, the sheet's cells 6 down to 0 are the leftward walk, 7 is standing and 8
    // to 14 the rightward walk.
    cell = 6 - phase;
  } else if (right == kKeyPressed && Game.playerX < 250) {
    Game.playerX += Game.speed;
    cell = 8 + phase;
  } else {
    cell = 7;
  }
  // Drawing only on even counts makes the player blink while the invulnerability runs down; at 0
  // it is drawn on every frame.
  if (Game.invulnerable % 2 == 0) ktDraw::Put(Game.playerX, 350, Assets.me, 50 * cell, 0, 50 * cell + 50, 50);
}

void FallObjects(int32_t phase) {
  // Whole-number division raises the fall by one pixel every 800 frames: frame 1600 gives 7 pixels
  // per frame.
  const int32_t fall = Game.frameCount / 800 + 5;
  for (FallingObject& o : Game.objects) {
    if (!o.active) continue;
    ktDraw::Put(o.x, o.y, Assets.down, 50 * phase, 50 * o.kind, 50 * phase + 50, 50 * o.kind + 50);
    o.y += fall;
  }
}

void SpawnObject() {
  // The limit starts at 3 and grows by one every 200 frames, so frame 400 allows 5, until
  // kMaxObjects takes over.
  const int32_t cap = Game.frameCount / 200 + 3;
  if (!(Game.activeCount < cap && Game.activeCount < kMaxObjects && quillon::Rand() < 5461)) return;
  FallingObject* slot = nullptr;
  for (FallingObject& o : Game.objects)
    if (!o.active) {
      slot = &o;
      break;
    }
  if (!slot) return;
  slot->y = -50;
  // A roll of 16384 gives 125; a roll of 32767 would give 250, which the next line limits to 249.
  int32_t x = (quillon::Rand() * 250) / 32767;
  slot->x = x > 249 ? 249 : x;
  if (quillon::Rand() >= 3276)
    slot->kind = Hazard;
  else
    slot->kind = quillon::Rand() < 16384 ? SpeedItem : LifeItem;
  slot->active = true;
  ++Game.activeCount;
}

void Collide() {
  for (FallingObject& o : Game.objects) {
    // During invulnerability objects are neither caught nor removed. They keep falling and hold
    // their slots until the count is back at 0. A hit sets it to 40, so the rest of this loop is
    // skipped too.
    if (!o.active || Game.invulnerable != 0) continue;
    if (o.y > 400) {
      o.active = false;
      --Game.activeCount;
    } else if (o.y > 320 && std::abs(o.x - Game.playerX) < 30) {
      o.active = false;
      --Game.activeCount;
      switch (o.kind) {
        case Hazard:
          HitPlayer();
          break;
        case SpeedItem:
          if (Game.speed < 9) {
            ++Game.speed;
            ktSound::Play(Assets.speedUp, -1);
          }
          break;
        case LifeItem:
          if (Game.lives < 99) {
            ++Game.lives;
            ktSound::Play(Assets.lifeUp, -1);
          }
          break;
        default:
          break;
      }
    }
  }
}

void DrawStatusLine() {
  char text[96];
  std::snprintf(text, sizeof text, " TIME: %06d   LIFE: %02d   SPEED: %01d", Game.frameCount / 10, Game.lives,
                Game.speed);
  ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
  ktDraw::SetTextColors(0, 0, 1);
  ktDraw::PutText(0, 0, text);
  ktDraw::EndFont();
}

}  // namespace

void PlayFrame() {
  if (Shell.SceneChanged) ktMusic::Play("bg.mid", 1);
  ++Game.frameCount;
  const int32_t phase = Game.frameCount % 7;
  // Counting down before the drawing and collision steps means a hit's 40 reads as 39 on the next
  // frame.
  if (Game.invulnerable > 0) --Game.invulnerable;
  ktDraw::ClearScreen();
  DrawBackground();
  MoveAndDrawPlayer(phase);
  FallObjects(phase);
  // Spawning after the fall step keeps a new object at y = -50 until the next frame draws it.
  SpawnObject();
  Collide();
  DrawStatusLine();
  ktDraw::Present();
  ktSystem::Wait(kFrameWait);
  ktSystem::SetWait(kFrameWait, kPlayFrameMs);
}

// The run ends on a hit taken with no lives left: starting from 2 lives, the third hit reaches
// EndRun.
void HitPlayer() {
  if (Game.lives > 0) {
    --Game.lives;
    Game.speed = 5;
    Game.invulnerable = 40;
    ktSound::Play(Assets.hit, -1);
  } else {
    ktSound::Play(Assets.hit, -1);
    EndRun();
  }
}
