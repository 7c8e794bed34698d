// Placeholder game: sets the scene state and draws nothing, until the real
// game replaces this file.
#include "app/shell.h"
#include "draw/display.h"
#include "game/game.h"

void GameInit() {
  ktDraw::Screen(300, 400, 1);
  CurrentScene = 1;
  PreviousScene = 0;
}
void TitleFrame() {}
void PlayFrame() {}
void GameOverFrame() {}
