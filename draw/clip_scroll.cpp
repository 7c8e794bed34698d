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

// The scroll view itself is not built yet; nothing turns it on.
void DrawScrollView() {}

}  // namespace ktDraw
