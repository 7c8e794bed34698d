// Set-up shared by the blending blit tests: a 5-6-5 display and helpers that
// take 5-6-5 pixels apart into components and 5-bit levels.
#pragma once

#include <cstdint>

#include "draw/blend.h"
#include "tests/draw/display_fixture.h"

namespace blendtest {

// Components at full resolution (green 0..63) or as 5-bit levels.
struct Rgb {
  uint32_t r, g, b;
  uint32_t& operator[](int c) { return c == 0 ? r : (c == 1 ? g : b); }
};

inline Rgb Components(uint32_t p) { return {p >> 11, (p >> 5) & 63, p & 31}; }
inline uint32_t FromComponents(Rgb c) { return c.r << 11 | c.g << 5 | c.b; }
inline Rgb Levels(uint32_t p) { return {p >> 11, (p >> 6) & 31, p & 31}; }
inline uint32_t FromLevels(Rgb l) { return l.r << 11 | l.g << 6 | l.b; }

class BlendTest : public drawtest::DisplayTest {
 protected:
  // Sets the back buffer's pixel at (x, y).
  void SetBack(int x, int y, uint32_t v) { drawtest::SetPixelOf(ktDraw::BackBuffer(), x, y, v); }
};

}  // namespace blendtest
