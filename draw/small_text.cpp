/*
 * Draws one line of text as a complete pass; PrintText formats into a stack buffer and leaves the
 * pass to PutSmallText.
 */
#include "draw/small_text.h"

#include <cstdarg>
#include <cstdio>

#include "draw/text.h"

namespace ktDraw {

BOOL PutSmallText(int32_t x, int32_t y, const char* text) {
  SetFontNumber(1, 12, 0, 0, 0, 0);
  SetTextColors(0xFFFFFF, 0x800000, 0);
  BOOL drawn = PutText(x, y, text);
  EndFont();
  return drawn;
}

BOOL PrintText(int32_t x, int32_t y, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  // A null format gives an empty line; the ending zero leaves room for 255 bytes of text.
  std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  va_end(args);
  return PutSmallText(x, y, buffer);
}

}  // namespace ktDraw
