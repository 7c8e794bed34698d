// Placeholder display layer: the shell links against these until the real
// display, presentation and text passes replace this file.
#include "draw/blit.h"
#include "draw/display.h"
#include "draw/present.h"

namespace ktDraw {

int32_t DisplayWidth = 0;
int32_t DisplayHeight = 0;
int32_t ClipRect[4] = {0, 0, 0, 0};
int32_t TransitionType = 0;
int32_t TransitionLength = 0;
int32_t TransitionStep = 0;
int32_t TransitionDirection = 0;
int32_t PatternObject = 0;
int32_t WaitVerticalBlank = 1;

int Screen(int32_t width, int32_t height, int32_t) {
  DisplayWidth = width;
  DisplayHeight = height;
  return 1;
}
void CloseScreen() {}
void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRect[0] = left;
  ClipRect[1] = top;
  ClipRect[2] = right;
  ClipRect[3] = bottom;
}
int GetColorDepth() { return 16; }
bool HasDirectDraw() { return false; }
void FlipToGDISurface() {}
void Present() {}
void BeginReveal() {
  TransitionStep = 10;
  TransitionDirection = -1;
}
int BeginCover() {
  TransitionStep = 1;
  TransitionDirection = 1;
  return 1;
}
int SetWaitVerticalBlank(int32_t flag) {
  WaitVerticalBlank = flag;
  return flag;
}
}  // namespace ktDraw

// The shared random generator (placeholder until draw/random lands).
#include <cstdint>
namespace quillon {
namespace {
uint32_t g_state = 1;
}
void Srand(uint32_t seed) { g_state = seed; }
int Rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}
}  // namespace quillon
