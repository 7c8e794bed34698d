// ktDraw: one line of small text in the frame-rate readout's style: the face
// "標準ゴシック" 12 pixels high, white on navy in opaque cells. Each call is
// a whole text pass of its own (SetFontNumber, SetTextColors, PutText,
// EndFont), so it must not be called inside another pass.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktDraw {

// Gives PutText's result.
BOOL PutSmallText(int32_t x, int32_t y, const char* text);
// printf-style into a 256-byte buffer (longer results are cut), then drawn
// as PutSmallText draws.
BOOL PrintText(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace ktDraw
