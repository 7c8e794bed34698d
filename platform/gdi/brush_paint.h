// How a brush paints pixels of a DC: solid, hollow (nothing) or hatched, the
// hatch's gaps taking the DC's background colour in OPAQUE mode.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_codec.h"

namespace platform::gdi {

// Whether the 8 x 8 hatch pattern has ink at (x, y), the pattern anchored at
// the DC's origin.
inline bool HatchInk(int hatch, int32_t x, int32_t y) {
  const bool row = (y & 7) == 0, column = (x & 7) == 0;
  const bool down = ((x - y) & 7) == 0, up = ((x + y) & 7) == 7;
  switch (hatch) {
    case HS_HORIZONTAL:
      return row;
    case HS_VERTICAL:
      return column;
    case HS_FDIAGONAL:
      return down;
    case HS_BDIAGONAL:
      return up;
    case HS_CROSS:
      return row || column;
    case HS_DIAGCROSS:
      return down || up;
    default:
      return false;
  }
}

class BrushPaint {
 public:
  BrushPaint(const BrushObject& brush, const DcObject& dc, const PixelBuffer& pixels)
      : pixels_(pixels), codec_(CodecFor(pixels.layout)), style_(brush.style), hatch_(brush.hatch),
        ink_(codec_.FromColor(brush.color)), gap_(codec_.FromColor(dc.bkColor)), opaque_(dc.bkMode == OPAQUE) {}
  // A solid colour (a system colour given as a brush).
  BrushPaint(COLORREF color, const PixelBuffer& pixels)
      : pixels_(pixels), codec_(CodecFor(pixels.layout)), ink_(codec_.FromColor(color)) {}

  bool PaintsNothing() const { return style_ == BS_HOLLOW; }
  // Paints pixel (x, y), which must lie inside the pixels.
  void Paint(int32_t x, int32_t y) const {
    uint32_t raw = ink_;
    if (style_ == BS_HOLLOW) return;
    if (style_ == BS_HATCHED && !HatchInk(hatch_, x, y)) {
      if (!opaque_) return;
      raw = gap_;
    }
    StorePixel(PixelAddress(pixels_, x, y), codec_.BytesPerPixel(), raw);
  }

 private:
  PixelBuffer pixels_;
  const PixelCodec& codec_;
  UINT style_ = BS_SOLID;
  int hatch_ = 0;
  uint32_t ink_ = 0, gap_ = 0;
  bool opaque_ = true;
};

}  // namespace platform::gdi
