// ktDraw: clip transitions and the scroll view (state the shell takes part in).
#pragma once

#include <cstdint>

namespace ktDraw {

extern int32_t ScrollView;       // 1 while the scroll view is on
extern uint32_t ScrollKey;       // virtual key held while the scroll view is on
extern int32_t ClipTransitionState;  // 0 idle, 1 opening, 2 closing, -1 collapsed
extern int32_t SavedClip[4];     // left, top, right, bottom

extern int32_t ScrollImageObject;  // draw objects of the scroll view, 0 when none
extern int32_t ScrollTileObject;
extern float ScrollPosition;
extern int32_t ScrollLimit;

// Draws and moves the scroll view; Present calls it while ScrollView is 1.
void DrawScrollView();

}  // namespace ktDraw
