// ktDraw: the back buffer's RGB layout as the software drawing routines use it.
#pragma once

#include <cstdint>

struct DDPIXELFORMAT;

namespace ktDraw {

struct ComponentFormat {
  uint32_t mask = 0;    // as the surface reports it
  uint32_t levels = 0;  // mask shifted down to bit 0: the largest value
  uint32_t shift = 0;   // position of the mask's lowest bit
  uint32_t shift5 = 0;  // where a 5-bit value fills the component's top 5 bits
};

struct PixelFormatInfo {
  ComponentFormat red, green, blue;
  uint32_t halfMask = 0;   // every component without its top bit
  uint32_t halfMask2 = 0;  // halfMask for two 16-bit pixels in one word
  uint32_t fullMask = 0;   // white
};

// Derives the layout from a surface's pixel format. A zero mask (a palettised
// display) gives a zero component; the shift count stops at 32.
PixelFormatInfo DescribePixelFormat(const DDPIXELFORMAT& format);

}  // namespace ktDraw
