#include "draw/blit.h"
#include "draw/display.h"
#include "draw/present.h"
#include "game/game.h"

void ChangeScene(SceneId scene, int32_t type, int32_t steps) {
  ktDraw::TransitionType = type;
  ktDraw::TransitionLength = steps;
  ktDraw::Capture(1, 0, 0, ktDraw::DisplayWidth, ktDraw::DisplayHeight);
  CurrentScene = scene;
  PreviousScene = 0;
  ktDraw::TransitionStep = ktDraw::TransitionLength;
  ktDraw::TransitionDirection = -1;
}
