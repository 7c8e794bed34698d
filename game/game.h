// The game: start-up, the run, the scenes and the changes between them.
#pragma once

#include <cstdint>

#include "app/shell.h"

// Registers the game's start-up and scene handlers with the shell
// (ktSystem::SetProgram); a program entry calls it before WinMain.
void RegisterGame();
void GameInit();
void ResetGame();
void TitleFrame();
void PlayFrame();
void HitPlayer();
void GameOverFrame();
void EndRun();
// The one way the scenes change scene: the old picture is captured and
// revealed away over `steps` frames with transition `type`.
void ChangeScene(SceneId scene, int32_t type, int32_t steps);
