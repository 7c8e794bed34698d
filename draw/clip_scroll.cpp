#include "draw/clip_scroll.h"

namespace ktDraw {

int32_t ScrollView = 0;
uint32_t ScrollKey = 0;
int32_t ClipTransitionState = 0;
int32_t SavedClip[4] = {0, 0, 0, 0};

}  // namespace ktDraw
