// Drawing and measuring one line of text in a FontInstance onto pixels.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/pixel_codec.h"

namespace platform::gdi {

struct TextStyle {
  COLORREF color = 0;
  COLORREF background = 0xFFFFFF;
  bool opaque = true;  // fill the cells with the background first
  bool underline = false;
  bool strikeOut = false;
};

// Sum of the advances, in pixels.
int32_t MeasureLine(FontInstance& font, std::u32string_view text);

// Draws the line with the top left of its first cell at (x, y); the line
// turns about that point by the font's angle. Anti-aliased glyphs are blended
// over what is there. Nothing is written outside `clip` or the pixels.
void DrawLine(const PixelBuffer& pixels, const PixelRect& clip, FontInstance& font, std::u32string_view text,
              int32_t x, int32_t y, const TextStyle& style);

// CP932 bytes to Unicode (ASCII without a conversion).
std::u32string DecodeText(const char* text, size_t length);

}  // namespace platform::gdi
