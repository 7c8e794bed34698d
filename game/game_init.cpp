/*
 * Prepares the state and assets the scenes rely on. GameInit sets up the screen, fills Assets, and
 * runs ResetGame before selecting the title scene. GameOverFrame calls ResetGame again on the way
 * back to the title; the loaded ids survive because it leaves Assets alone.
 */
#include "platform/system.h"

#include "app/frame_wait.h"
#include "app/random.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/score_submission.h"
#include "score_server_base.h"
#include "sound/effects.h"

GameState Game = {};
GameAssets Assets = {};

void ResetGameRecords() {
  Game = GameState{};
  Assets = GameAssets{};
  Dialog = DialogState{};
  Submission = SubmissionSettings{kScoreServerBaseSetting};
}

void GameInit() {
  ktDraw::Screen(kPlayfieldWidth, kPlayfieldHeight, 1);
  Assets.open1 = ktDraw::LoadObject("IDB_OPEN1", 2);
  Assets.open2 = ktDraw::LoadObject("IDB_OPEN2", 2);
  Assets.down = ktDraw::LoadObject("IDB_DOWN", 2);
  Assets.me = ktDraw::LoadObject("IDB_ME", 2);
  Assets.back = ktDraw::LoadObject("IDB_BACK", 2);
  Assets.end = ktDraw::LoadObject("IDB_END", 2);
  Assets.hit = ktSound::LoadObject("0.wav", 1);
  Assets.speedUp = ktSound::LoadObject("1.wav", 1);
  Assets.lifeUp = ktSound::LoadObject("2.wav", 1);
  ResetGame();
  ktSystem::SetScene(kTitleScene);
}

void ResetGame() {
  Game.titleJitter = 150;
  Game.titleBlocks = 100;
  // MakeCheck draws from this generator too, so stored check values also depend on the seed.
  quillon::Srand(static_cast<uint32_t>(CalendarSeconds()));
  Game.activeCount = 0;
  Game.playerX = 125;
  Game.speed = 5;
  Game.lives = 3;
  Game.frameCount = 0;
  Game.invulnerable = 0;
  // Clears only the flags, in step with activeCount; kind, x and y keep their old values.
  for (FallingObject& o : Game.objects) o.active = false;
  ktSystem::SetWait(kFrameWait, kPlayFrameMs);
}
