// The game: start-up and the scene handlers the shell dispatches to.
#pragma once

void GameInit();
void TitleFrame();
void PlayFrame();
void GameOverFrame();
