// ktDraw: frame presentation and scene transitions.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktDraw {

// Values of TransitionType: what each step draws over the new frame.
constexpr int32_t kPatternTiles = 0;     // the pattern object's frames, tiled
constexpr int32_t kOpeningRows = 1;      // the old picture with every s-th row open
constexpr int32_t kThinningBands = 2;    // bands of old rows that thin out
constexpr int32_t kJitteredRows = 3;     // kOpeningRows with each row shifted sideways at random
constexpr int32_t kJitteredBands = 4;    // kThinningBands with each band shifted likewise
constexpr int32_t kSlideUp = 5;          // the old picture slides away up,
constexpr int32_t kSlideDown = 6;        // down,
constexpr int32_t kSlideLeft = 7;        // left
constexpr int32_t kSlideRight = 8;       // or right
constexpr int32_t kSplitUpDown = 9;      // its halves move up and down
constexpr int32_t kSplitLeftRight = 10;  // its halves move left and right
constexpr int32_t kShrinkLeft = 11;      // its left part shrinks toward the left edge
constexpr int32_t kShrinkRight = 12;     // its right part shrinks toward the right edge

// Values of TransitionDirection.
constexpr int32_t kReveal = -1;  // the step counts down from 10 to 1
constexpr int32_t kNoTransition = 0;
constexpr int32_t kCover = 1;  // the step counts up from 1 to 10

// The presentation's record: the scene transition and how a frame reaches the window.
struct PresentationState {
  int32_t TransitionType = kPatternTiles;
  int32_t TransitionLength = 0;
  int32_t TransitionStep = 0;
  int32_t TransitionDirection = kNoTransition;
  int32_t PatternObject = 0;
  int32_t WaitVerticalBlank = 1;
  RECT PresentSource{0, 0, 0, 0};  // the source rectangle of the copy to the window
};
extern const PresentationState& Presentation;

void Present();
// The type (0..12) and length of the transitions BeginReveal and BeginCover start.
void SetTransition(int32_t type, int32_t length);
// Starts a scene transition of `type` and `length` over the old picture in
// the Screen sprite: a reveal (direction kReveal) counts its step down from
// `length` to 1, a cover (kCover) up from 1 to 10. The next Present draws its
// first step. Gives 1, or 0 for another direction, changing nothing.
int StartTransition(int32_t type, int32_t length, int32_t direction);
// Ends a running scene transition at once: the next Present draws no step.
void CancelTransition();
// 1 while a scene transition runs (TransitionStep is not 0), else 0.
int TransitionRunning();
// 1 while a cover transition runs, else 0.
int CoverRunning();
void BeginReveal();
int BeginCover();
int SetWaitVerticalBlank(int32_t flag);

}  // namespace ktDraw
