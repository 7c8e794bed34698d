#include "draw/clip_scroll.h"

namespace ktDraw {

int32_t ScrollView = 0;
uint32_t ScrollKey = 0;
int32_t ClipTransitionState = 0;
int32_t SavedClip[4] = {0, 0, 0, 0};

int32_t ScrollImageObject = 0;
int32_t ScrollTileObject = 0;
float ScrollPosition = 0.0f;
int32_t ScrollLimit = 0;

ClipScrollMotion ClipScroll;

void ResetClipScroll() {
  ScrollView = 0;
  ScrollKey = 0;
  ClipTransitionState = 0;
  for (int32_t& edge : SavedClip) edge = 0;
  ScrollImageObject = 0;
  ScrollTileObject = 0;
  ScrollPosition = 0.0f;
  ScrollLimit = 0;
  ClipScroll = ClipScrollMotion{};
}

int32_t ToggleScrollView() {
  if (ScrollView == 1) {
    ScrollView = 0;
    return 1;
  }
  if (ScrollLimit != 0) ScrollView = 1;
  return ScrollLimit;
}

}  // namespace ktDraw
