// GDI drawing on the back buffer: pixels, lines, rectangles, polygons, curves.
#include <cmath>

#include "draw/blit.h"
#include "draw/primitives.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

// Rotating points on a circle.
POINT OnCircle(int32_t cx, int32_t cy, double radius, double degrees) {
  // Screen y grows downwards, so growing angles turn clockwise from the right: 90 degrees at
  // radius 140 around (150, 190) gives (150, 330). Rounding to nearest keeps opposite points even,
  // where a cast alone would pull them towards the centre.
  const double a = degrees * 3.14159265358979 / 180.0;
  return POINT{cx + static_cast<int32_t>(std::lround(radius * std::cos(a))),
               cy + static_cast<int32_t>(std::lround(radius * std::sin(a)))};
}

void Pixels(int32_t frame) {
  ktDraw::Put(0, 40, Picture.photo, 0, 0, 300, 200);
  for (int32_t i = 0; i < 600; ++i) {
    // The multipliers scatter the dots over 300 columns and rows 250 .. 349. A dot moves one to
    // three pixels a frame by i % 3 and wraps at the right edge: dot 1 starts at x = 73 and is at
    // 93 on frame 10.
    const int32_t x = (i * 73 + frame * (1 + i % 3)) % 300, y = 250 + (i * 151) % 100;
    ktDraw::PutPixel(x, y, RGB(255, static_cast<BYTE>(128 + i % 128), static_cast<BYTE>(64 + i * 7 % 192)));
  }
  int32_t r = 0, g = 0, b = 0;
  const int32_t x = 150 + static_cast<int32_t>(100 * std::sin(frame / 40.0));
  // The colour has to be read before the swatch is drawn, because the swatch covers the sampled
  // point.
  ktDraw::GetPixelColor(x, 120, r, g, b);
  ktDraw::DrawRect(x - 3, 117, x + 4, 124, RGB(r, g, b), RGB(255, 255, 255), 1);
  ktDraw::PrintText(8, 10, "GetPixelColor(%d, 120) = %d, %d, %d", x, r, g, b);
}

void Lines(int32_t frame) {
  for (int32_t i = 0; i < 18; ++i) {
    const POINT end = OnCircle(150, 190, 140, frame * 0.8 + i * 20);
    const COLORREF colour = RGB(static_cast<BYTE>(i * 14), static_cast<BYTE>(255 - i * 10), 255);
    ktDraw::DrawLine(150, 190, end.x, end.y, colour, 1 + i % 9);
  }
}

void Rects(int32_t frame) {
  ktDraw::DrawRect(20, 30, 140, 150, RGB(32, 64, 128), RGB(255, 255, 255), 1);
  ktDraw::DrawRect(160, 30, 280, 150, RGB(255, 128, 0), RGB(255, 255, 0), 6);
  const int32_t grow = frame % 100;
  ktDraw::DrawRect(150 - grow, 250 - grow / 2, 150 + grow, 250 + grow / 2, RGB(0, 96, 64), RGB(128, 255, 128), 3);
}

void Star(POINT* points, int32_t cx, int32_t cy, double radius, double turn) {
  // A step of 144 degrees, two fifths of a turn, visits every second corner, so the outline
  // crosses itself into a star. The -90 points the first corner up when turn is 0. The caller's
  // array needs room for five points.
  for (int32_t i = 0; i < 5; ++i) points[i] = OnCircle(cx, cy, radius, turn - 90 + i * 144);
}

void Polygons(int32_t frame) {
  ktDraw::Put(0, 160, Picture.photo, 0, 0, 300, 200);
  POINT star[5];
  const int32_t modes[] = {0, 1, 2};
  for (int32_t m = 0; m < 3; ++m) {
    Star(star, 55 + m * 95, 200, 48, frame * (m + 1) * 0.5);
    ktDraw::DrawPolygon(star, 5, RGB(0, 255, 255), RGB(64, 0, 32), 2, modes[m]);
    ktDraw::PrintText(35 + m * 95, 260, "mode %d", modes[m]);
  }
}

void Beziers(int32_t frame) {
  // A run of cubic curves takes one start point and three more per curve, so the count must be 3n
  // + 1; seven points give two curves that share p[3].
  POINT p[7];
  for (int32_t i = 0; i < 7; ++i)
    p[i] = POINT{20 + i * 43, 190 + static_cast<int32_t>(120 * std::sin(frame / 30.0 + i * 1.3))};
  for (int32_t i = 0; i < 6; ++i) ktDraw::DrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, RGB(96, 96, 96), 1);
  ktDraw::DrawBezier(p, 7, RGB(0, 255, 128), 3);
  for (const POINT& q : p) ktDraw::DrawRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3, RGB(255, 0, 0), RGB(255, 255, 255), 1);
}

// The hexadecimal colours are COLORREF values with red in the lowest byte, so RGB(255, 128, 0)
// reads 0x0080FF.
const Page kPages[] = {
    {"ktDraw::PutPixel, GetPixelColor", "(x, y, RGB(255, g, b)); (x, 120, r, g, b)", Pixels},
    {"ktDraw::DrawLine", "(150, 190, x, y, colour, width 1..9)", Lines},
    {"ktDraw::DrawRect", "(160, 30, 280, 150, 0x0080FF, 0x00FFFF, 6)", Rects},
    {"ktDraw::DrawPolygon", "(star, 5, 0xFFFF00, 0x200040, 2, mode 0/1/2)", Polygons},
    {"ktDraw::DrawBezier", "(points, 7, 0x80FF00, 3)", Beziers},
};

}  // namespace

std::span<const Page> PrimitivePages() { return kPages; }

}  // namespace gallery
