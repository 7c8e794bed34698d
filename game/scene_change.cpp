/*
 * Changes scene in a fixed order: capture the display, set the new scene, then start the revealing
 * transition.
 */
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/present.h"
#include "game/game.h"

void ChangeScene(SceneId scene, int32_t type, int32_t steps) {
  ktDraw::Capture(1, 0, 0, ktDraw::Display.DisplayWidth, ktDraw::Display.DisplayHeight);
  ktSystem::SetScene(scene);
  ktDraw::StartTransition(type, steps, ktDraw::kReveal);
}
