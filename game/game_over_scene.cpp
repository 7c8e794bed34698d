// The end of a run and the game-over scene.
#include <cstdio>

#include "app/frame_wait.h"
#include "app/keyboard.h"
#include "draw/blit.h"
#include "draw/present.h"
#include "draw/text.h"
#include "game/dialogs.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "platform/window.h"
#include "sound/music.h"

namespace {

// Whether the run's score beats the fifth stored score; a table that was
// never written lets every run in.
bool RunQualifies(uint32_t score) {
  HKEY key = nullptr;
  if (!OpenHighScoreKey(key)) return true;
  uint32_t stored = 0;
  // StoreRun writes the highest score first, so the last index, 4, holds the lowest.
  const bool read = ReadStoredScore(key, kHighScoreEntries - 1, stored);
  RegCloseKey(key);
  if (!read) return true;
  // A tie does not qualify: against a stored 120, a run of 1209 frames scores 120 and opens no
  // dialog.
  return stored < score;
}

}  // namespace

void EndRun() {
  ktMusic::Stop();
  ktMusic::Play("go.mid", 0);
  ChangeScene(kGameOverScene, ktDraw::kOpeningRows, 10);
  // Set before OpenDialog, because DrawRanking, called inside it, and the OK button both go by
  // this mode.
  Dialog.DialogMode = kNameEntryMode;
  if (RunQualifies(static_cast<uint32_t>(Game.frameCount / 10))) OpenDialog(kNameEntryDialog);
}

void GameOverFrame() {
  // Runs 0 to 6 and picks a 50-pixel cell of the picture: phase 2 reads x from 500 to 550.
  Game.walkPhase = (Game.walkPhase + 1) % 7;
  KeyPhase key = kKeyUp;
  ktSystem::KeyState(VK_SPACE, key);
  if (key == kKeyPressed) {
    ktMusic::Stop();
    ResetGame();
    ChangeScene(kTitleScene, ktDraw::kThinningBands, 20);
  }
  ktDraw::ClearScreen();
  char text[32];
  std::snprintf(text, sizeof text, "TIME: %06d", Game.frameCount / 10);
  ktDraw::SetFont("Times New Roman", 20, 0, 1, 0, 0);
  ktDraw::SetTextColors(0xFF0000, 0, 1);
  ktDraw::PutText(140, 230, text);
  ktDraw::EndFont();
  if (Game.invulnerable % 2 == 0)
    ktDraw::Put(50, 350, Assets.me, 400 + 50 * Game.walkPhase, 0, 450 + 50 * Game.walkPhase, 50);
  ktDraw::Put(50, 160, Assets.end, 0, 0, 200, 28);
  ktDraw::Present();
  // Rearmed only after the wait, so drawing time counts toward the 120 ms instead of adding to it.
  ktSystem::Wait(kFrameWait);
  ktSystem::SetWait(kFrameWait, kGameOverFrameMs);
}
