#include "draw/clip_scroll.h"

namespace ktDraw {

ClipScrollState ClipScroll;

void ResetClipScroll() { ClipScroll = ClipScrollState{}; }

int32_t ToggleScrollView() {
  if (ClipScroll.ScrollView == 1) {
    ClipScroll.ScrollView = 0;
    return 1;
  }
  if (ClipScroll.ScrollLimit != 0) ClipScroll.ScrollView = 1;
  return ClipScroll.ScrollLimit;
}

}  // namespace ktDraw
