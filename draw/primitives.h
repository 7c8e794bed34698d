// ktDraw: GDI drawing on the back buffer. Each call takes the back buffer's
// drawing context, creates the pen and brush it needs, draws, puts the
// context's previous objects back, deletes its own and releases the context.
// Colours are COLORREF (0x00BBGGRR). Shapes follow GDI: a line leaves out its
// last pixel, a rectangle's right and bottom edges are exclusive, a polygon
// is closed and filled by the alternate rule. They are clipped to the back
// buffer, not to the ClipRect (GDI does not know it).
//
// Each gives 1, or 0 when the back buffer's drawing context cannot be had
// (no display, a lost surface, a text pass holding it) or the platform call
// refuses its arguments.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace ktDraw {

int PutPixel(int32_t x, int32_t y, COLORREF color);
// Stores the pixel's components as 0..255 and gives blue; gives -1 and
// stores nothing for a pixel outside the back buffer or without a context.
int32_t GetPixelColor(int32_t x, int32_t y, int32_t& red, int32_t& green, int32_t& blue);
// A solid pen of `width` (0 and 1: one pixel; wider: round ends).
int DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color, int32_t width);
// Filled with a solid brush of fillColor, outlined with a solid pen.
int DrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF fillColor, COLORREF penColor,
             int32_t penWidth);
// Outlined with a solid pen of color and width. mode 0: not filled; any
// other: hatched with diagonal crosses in color, the gaps left clear with
// mode 2 and filled with backColor otherwise. count >= 2.
int DrawPolygon(const POINT* points, int32_t count, COLORREF color, COLORREF backColor, int32_t width, int32_t mode);
// Cubic curves through points (count = 3n + 1) with a solid pen.
int DrawBezier(const POINT* points, int32_t count, COLORREF color, int32_t width);

}  // namespace ktDraw
