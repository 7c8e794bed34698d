// The game's start-up and scene handlers, the one list of them the shell gets.
#include "game/game.h"

void RegisterGame() {
  ktSystem::Program program;
  program.Init = GameInit;
  program.Scenes[kTitleScene] = TitleFrame;
  program.Scenes[kPlayScene] = PlayFrame;
  program.Scenes[kGameOverScene] = GameOverFrame;
  ktSystem::SetProgram(program);
}
