// Placeholder game: sets the scene state and draws nothing, until the real
// game replaces this file.
#include "game/game.h"

void GameInit() {}
void TitleFrame() {}
void PlayFrame() {}
void GameOverFrame() {}
