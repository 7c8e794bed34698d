// ktDraw: clipped copies and fills on the back buffer.
#pragma once

#include <cstdint>

namespace ktDraw {

extern int32_t ClipRect[4];  // left, top, right, bottom; right and bottom exclusive

}  // namespace ktDraw
