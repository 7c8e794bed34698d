// 16-bit pixels as the software drawing routines see them: a pixel's three
// 5-bit levels (0..31; a 64-level green gives its top 5 bits) taken apart
// through ComponentTable and put together with the 5-bit shifts of the back
// buffer's PixelFormat.
#pragma once

#include <cstdint>

#include "draw/display.h"
#include "draw/lookup_tables.h"

namespace ktDraw {

struct Levels {
  int32_t red = 0, green = 0, blue = 0;
};

// Reads ComponentTable: only for a display whose 16-bit tables are ready
// (SixteenBitTablesReady()).
inline Levels LevelsOf(uint16_t pixel) {
  const uint8_t* c = Tables.ComponentTable[pixel];
  return {c[0], c[1], c[2]};
}

// Each level must lie in 0..31.
inline uint16_t PixelOfLevels(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<uint16_t>((red << Display.PixelFormat.red.shift5) | (green << Display.PixelFormat.green.shift5) |
                               (blue << Display.PixelFormat.blue.shift5));
}
inline uint16_t PixelOfLevels(const Levels& l) {
  return PixelOfLevels(static_cast<uint32_t>(l.red), static_cast<uint32_t>(l.green), static_cast<uint32_t>(l.blue));
}

}  // namespace ktDraw
