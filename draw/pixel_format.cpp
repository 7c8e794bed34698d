/*
 * Splits a surface's RGB masks into shifts and largest values, then combines them into whole-pixel
 * masks.
 */
#include "draw/pixel_format.h"

#include "platform/ddraw/ddraw.h"

namespace ktDraw {

namespace {
ComponentFormat Describe(uint32_t mask) {
  ComponentFormat c;
  c.mask = mask;
  uint32_t levels = mask;
  uint32_t shift = 0;
  while (shift < 32 && (levels & 1) == 0) {
    levels >>= 1;
    ++shift;
  }
  // A zero mask runs the loop to 32; shifting a 32-bit value that far is undefined, so the shift
  // becomes 0.
  if (shift == 32) shift = 0;
  c.levels = levels;
  c.shift = shift;
  // Mask 0x07E0 gives levels 0x3F and shift 5, so a 5-bit value goes in at bit 6.
  c.shift5 = levels == 0x3F ? shift + 1 : shift;
  return c;
}
}  // namespace

PixelFormatInfo DescribePixelFormat(const DDPIXELFORMAT& format) {
  PixelFormatInfo p;
  p.red = Describe(format.dwRBitMask);
  p.green = Describe(format.dwGBitMask);
  p.blue = Describe(format.dwBBitMask);
  for (const ComponentFormat* c : {&p.red, &p.green, &p.blue}) {
    // With 5-6-5 masks halfMask comes to 0x7BEF and fullMask to 0xFFFF.
    p.halfMask |= (c->levels >> 1) << c->shift;
    p.fullMask |= c->levels << c->shift;
  }
  p.halfMask2 = p.halfMask | (p.halfMask << 16);
  return p;
}

}  // namespace ktDraw
