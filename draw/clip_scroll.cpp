/*
 * Switches the scroll view on and off and tracks the key held for it, all in the shared
 * ClipScrollRecord.
 */
#include "draw/clip_scroll.h"
#include "draw/records.h"

namespace ktDraw {

ClipScrollState ClipScrollRecord;
const ClipScrollState& ClipScroll = ClipScrollRecord;

void ResetClipScroll() { ClipScrollRecord = ClipScrollState{}; }

int ScrollViewOn() { return ClipScrollRecord.ScrollView == 1 ? 1 : 0; }

void ScrollKeyDown(uint32_t virtualKey) {
  if (ClipScrollRecord.ScrollView == 1) ClipScrollRecord.ScrollKey = virtualKey;
}

void ScrollKeyUp(uint32_t virtualKey) {
  // Only the stored key's release clears it: if another key went down later, letting go of the
  // first changes nothing.
  if (virtualKey == ClipScrollRecord.ScrollKey) ClipScrollRecord.ScrollKey = 0;
}

int32_t ToggleScrollView() {
  if (ClipScrollRecord.ScrollView == 1) {
    ClipScrollRecord.ScrollView = 0;
    return 1;
  }
  if (ClipScrollRecord.ScrollLimit != 0) ClipScrollRecord.ScrollView = 1;
  return ClipScrollRecord.ScrollLimit;
}

}  // namespace ktDraw
