#include "draw/clip_scroll.h"

namespace ktDraw {

ClipScrollState ClipScroll;

void ResetClipScroll() { ClipScroll = ClipScrollState{}; }

int ScrollViewOn() { return ClipScroll.ScrollView == 1 ? 1 : 0; }

void ScrollKeyDown(uint32_t virtualKey) {
  if (ClipScroll.ScrollView == 1) ClipScroll.ScrollKey = virtualKey;
}

void ScrollKeyUp(uint32_t virtualKey) {
  if (virtualKey == ClipScroll.ScrollKey) ClipScroll.ScrollKey = 0;
}

int32_t ToggleScrollView() {
  if (ClipScroll.ScrollView == 1) {
    ClipScroll.ScrollView = 0;
    return 1;
  }
  if (ClipScroll.ScrollLimit != 0) ClipScroll.ScrollView = 1;
  return ClipScroll.ScrollLimit;
}

}  // namespace ktDraw
