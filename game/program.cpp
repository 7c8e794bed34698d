// The game's description, the one list of its scene handlers the shell gets.
#include "game/game.h"

#include <iterator>

namespace {

constexpr SceneHandler kScenes[] = {nullptr, TitleFrame, PlayFrame, GameOverFrame};

}  // namespace

const ktSystem::Program& GameProgram() {
  static const ktSystem::Program program{"クイロン！！", kPlayfieldWidth, kPlayfieldHeight, GameInit, kScenes,
                                         static_cast<int32_t>(std::size(kScenes))};
  return program;
}

void RegisterGame() { ktSystem::SetProgram(GameProgram()); }
