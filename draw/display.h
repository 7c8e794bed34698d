// ktDraw: display set-up and teardown.
#pragma once

#include <cstdint>

namespace ktDraw {

int Screen(int32_t width, int32_t height, int32_t placement);
void CloseScreen();
void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
int GetColorDepth();

// True while the DirectDraw object exists (from Screen to CloseScreen).
bool HasDirectDraw();
// IDirectDraw::FlipToGDISurface on the display's object, when it exists.
void FlipToGDISurface();

extern int32_t DisplayWidth;
extern int32_t DisplayHeight;

}  // namespace ktDraw
