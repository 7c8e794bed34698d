// The game: start-up, the run, the scenes and the changes between them.
#pragma once

#include <cstdint>

#include "app/shell.h"

// The game's scenes, its indexes into the handler table it gives the shell.
constexpr SceneId kTitleScene = 1;
constexpr SceneId kPlayScene = 2;
constexpr SceneId kGameOverScene = 3;

// The playfield: the window's client area and the display.
constexpr int32_t kPlayfieldWidth = 300;
constexpr int32_t kPlayfieldHeight = 400;

// The game as the shell runs it: its title, the playfield as the client
// area, GameInit and the three scenes.
const ktSystem::Program& GameProgram();
// Registers GameProgram() with the shell (ktSystem::SetProgram); a program
// entry calls it before WinMain.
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
