// 16-bit pixels as 5-bit component levels (ComponentTable) and back (the
// components' 5-bit shifts of PixelFormat), for the software effects.
#pragma once

#include <cstdint>

#include "draw/lookup_tables.h"
#include "draw/pixel_format.h"

namespace ktDraw {

struct Levels {
  int32_t red = 0, green = 0, blue = 0;
};

inline Levels LevelsOf(uint16_t pixel) {
  const uint8_t* c = ComponentTable[pixel];
  return {c[0], c[1], c[2]};
}

// Each level must lie in 0..31.
inline uint16_t PixelOfLevels(const Levels& l) {
  return static_cast<uint16_t>((static_cast<uint32_t>(l.red) << PixelFormat.red.shift5) |
                               (static_cast<uint32_t>(l.green) << PixelFormat.green.shift5) |
                               (static_cast<uint32_t>(l.blue) << PixelFormat.blue.shift5));
}

}  // namespace ktDraw
