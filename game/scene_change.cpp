#include "draw/blit.h"
#include "draw/display.h"
#include "draw/present.h"
#include "game/game.h"

void ChangeScene(SceneId scene, int32_t type, int32_t steps) {
  ktDraw::Presentation.TransitionType = type;
  ktDraw::Presentation.TransitionLength = steps;
  ktDraw::Capture(1, 0, 0, ktDraw::Display.DisplayWidth, ktDraw::Display.DisplayHeight);
  Shell.CurrentScene = scene;
  Shell.PreviousScene = kNoScene;
  ktDraw::Presentation.TransitionStep = ktDraw::Presentation.TransitionLength;
  ktDraw::Presentation.TransitionDirection = ktDraw::kReveal;
}
