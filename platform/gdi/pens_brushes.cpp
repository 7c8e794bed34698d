// Pens and the brushes beyond the solid one: hollow and hatched.
#include "platform/gdi/gdi_objects.h"

using namespace platform::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  // A negative width becomes 0, which StrokePath draws like width 1 because it treats everything
  // up to 1 as a one-pixel pen.
  pen->width = width < 0 ? 0 : width;
  pen->color = color & 0xFFFFFF;
  return static_cast<HPEN>(AddObject(std::move(pen)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = logBrush->lbStyle;
  brush->color = logBrush->lbColor & 0xFFFFFF;
  switch (logBrush->lbStyle) {
    case BS_SOLID:
    case BS_HOLLOW:
      break;
    case BS_HATCHED:
      // The value is checked while still unsigned, before the cast to int, so a huge one cannot
      // turn into a valid or negative hatch. Returning here frees the unfinished brush.
      if (logBrush->lbHatch > HS_DIAGCROSS) return nullptr;
      brush->hatch = static_cast<int>(logBrush->lbHatch);
      break;
    default:
      return nullptr;
  }
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < 0) return nullptr;
  // The upper limit of the hatch and the masking of the colour are left to CreateBrushIndirect.
  LOGBRUSH record{BS_HATCHED, color, static_cast<uintptr_t>(hatch)};
  return CreateBrushIndirect(&record);
}
