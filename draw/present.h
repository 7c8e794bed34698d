// ktDraw: frame presentation and scene transitions.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktDraw {

// The presentation's record: the scene transition and how a frame reaches the window.
struct PresentationState {
  int32_t TransitionType = 0;
  int32_t TransitionLength = 0;
  int32_t TransitionStep = 0;
  int32_t TransitionDirection = 0;
  int32_t PatternObject = 0;
  int32_t WaitVerticalBlank = 1;
  RECT PresentSource{0, 0, 0, 0};  // the source rectangle of the copy to the window
};
extern PresentationState Presentation;

void Present();
void BeginReveal();
int BeginCover();
int SetWaitVerticalBlank(int32_t flag);

}  // namespace ktDraw
