// ktDraw: frame presentation and scene transitions.
#pragma once

#include <cstdint>

namespace ktDraw {

extern int32_t TransitionType;
extern int32_t TransitionLength;
extern int32_t TransitionStep;
extern int32_t TransitionDirection;
extern int32_t PatternObject;
extern int32_t WaitVerticalBlank;

void Present();
void BeginReveal();
int BeginCover();
int SetWaitVerticalBlank(int32_t flag);

}  // namespace ktDraw
