// ktDraw: software pixel effects on the back buffer. Each takes a rectangle
// (x, y, width, height) of the back buffer, cut to the ClipRect and to the
// back buffer itself, locks the back buffer, rewrites its pixels and unlocks
// it. Each gives 1 when it ran or had nothing to do, and 0 when a surface
// cannot be locked.
//
// Smoke, SmokeFade, Blur, BlurFade, Noise and Noise3 work on the 5-bit
// component levels of the tables that Screen builds for a 16-bit display: on
// any other display they do nothing and give 0. Zoom2, Zoom4 and
// CircleMosaic only move pixels and work at every depth.
#pragma once

#include <cstdint>

namespace ktDraw {

// The running position in NoiseTable (0..9999) that Smoke, SmokeFade, Noise
// and Noise3 draw their random values from.
struct PixelEffectsState {
  int32_t noisePosition = 0;
};
extern const PixelEffectsState& PixelEffects;
void ResetPixelEffects();

// Every pixel moves one row up; as NoiseTable decides (a 0 copies), it is
// either copied or replaced by the average of the four pixels around it
// (neighbours outside the rectangle count as the pixel itself). The bottom
// row stays.
int Smoke(int32_t x, int32_t y, int32_t width, int32_t height);
// As Smoke; each averaged component whose flag is not 0 is lowered by 1
// unless it is 0.
int SmokeFade(int32_t fadeRed, int32_t fadeGreen, int32_t fadeBlue, int32_t x, int32_t y, int32_t width,
              int32_t height);
// Every pixel becomes the average of its four neighbours as they were
// before the call (neighbours outside the rectangle count as the pixel).
int Blur(int32_t x, int32_t y, int32_t width, int32_t height);
int BlurFade(int32_t fadeRed, int32_t fadeGreen, int32_t fadeBlue, int32_t x, int32_t y, int32_t width,
             int32_t height);
// The rectangle magnified 2 (4) times through the Buffer sprite: each pixel
// becomes a 2 x 2 (4 x 4) block there (with dotted not 0 only the block's
// top-left pixel is written, the rest keep the Buffer sprite's earlier
// content), then the result is copied to (x, y) with PutSolid. The
// rectangle is cut to the back buffer, and to what fits the Buffer sprite
// magnified.
int Zoom2(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dotted);
int Zoom4(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dotted);
// Inside the circle of `radius` around (x, y), every block x block square
// (aligned to the circle's bounding box) takes the colour of its first
// pixel. A block below 1 counts as 1; a negative radius draws nothing.
int CircleMosaic(int32_t x, int32_t y, int32_t radius, int32_t block);
// Adds a random value (0, 1 or 2 from NoiseTable) shifted left by `shift`
// to each component level of every pixel, clamped to 31. Shifts are taken
// in 0..5.
int Noise(int32_t shift, int32_t x, int32_t y, int32_t width, int32_t height);
// The same with a shift per component and a random value of its own for each.
int Noise3(int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue, int32_t x, int32_t y, int32_t width,
           int32_t height);

}  // namespace ktDraw
