// Calls that docs/library.md shows outside the template game, compiled with
// the gallery's tests so that the guide's code keeps building.
#include "draw/blend.h"

namespace doc_examples {

void Blending(int32_t x, int32_t y, int32_t level, float angle, DrawObjectId ball, DrawObjectId photo) {
  // [blending]
  ktDraw::PutAlpha(x, y, 0.3f, ball, 0, 0, 64, 64);         // 30 % ball, 70 % what is under it
  ktDraw::PutFade(0, 80, level, photo, 0, 0, 300, 200);     // level 0 (unchanged) .. 31 (the photo)
  ktDraw::PutRotateZoom(photo, 0, 0, 300, 360, angle, 1.5f, 0, 0, 300, 200);
  ktDraw::PutGlow(x, y, 1, 2, 0, ktDraw::kGlowUp | ktDraw::kGlowDown | ktDraw::kGlowLeft | ktDraw::kGlowRight,
                  1, ball, 0, 0, 64, 64);                   // light around the ball, then the ball
  // [/blending]
}

}  // namespace doc_examples
