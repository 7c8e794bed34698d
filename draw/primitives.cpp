/*
 * Draws points, lines, rectangles, polygons and curves on the back buffer through GDI. Each
 * function makes a local BackBufferDrawing, whose constructor asks for the drawing context and
 * whose destructor cleans up, so early returns need no code of their own. Pen and Brush share
 * Select, and its false result ends the call with 0 before anything is drawn.
 */
#include "draw/primitives.h"

#include "draw/display.h"
#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

namespace ktDraw {
namespace {

// The back buffer's drawing context for one call, with a pen and a brush
// made for it: selected on construction, put back and deleted on destruction,
// before the context is released.
class BackBufferDrawing {
 public:
  BackBufferDrawing() {
    back_ = BackBuffer();
    // A null dc_ is the one sign of failure that the other members test, so a failed GetDC must
    // leave it null.
    if (back_ && back_->GetDC(&dc_) != DD_OK) dc_ = nullptr;
  }
  ~BackBufferDrawing() {
    if (!dc_) return;
    // SelectObject hands back the object it displaces, here the pen made for this call. GDI does
    // not delete a pen still selected into a context, so the old one goes back first.
    if (oldPen_) DeleteObject(SelectObject(dc_, oldPen_));
    if (oldBrush_) DeleteObject(SelectObject(dc_, oldBrush_));
    back_->ReleaseDC(dc_);
  }
  BackBufferDrawing(const BackBufferDrawing&) = delete;
  BackBufferDrawing& operator=(const BackBufferDrawing&) = delete;

  HDC Dc() const { return dc_; }
  // A solid pen; false when none can be made.
  bool Pen(COLORREF color, int32_t width) { return Select(CreatePen(PS_SOLID, width, color), oldPen_); }
  bool Brush(const LOGBRUSH& brush) { return Select(CreateBrushIndirect(&brush), oldBrush_); }

 private:
  // Takes ownership of `object`: it is deleted here on failure, otherwise by the destructor
  // through `previous`. True also proves that dc_ is set, so callers draw without testing it
  // again. Use Pen and Brush once each per instance, since a second call would overwrite the saved
  // object.
  bool Select(HGDIOBJ object, HGDIOBJ& previous) {
    if (!dc_ || !object) {
      DeleteObject(object);
      return false;
    }
    previous = SelectObject(dc_, object);
    if (!previous) DeleteObject(object);
    return previous != nullptr;
  }
  IDirectDrawSurface* back_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr;
};

LOGBRUSH SolidBrush(COLORREF color) { return LOGBRUSH{BS_SOLID, color, 0}; }

}  // namespace

int PutPixel(int32_t x, int32_t y, COLORREF color) {
  BackBufferDrawing d;
  return d.Dc() && SetPixel(d.Dc(), x, y, color) != CLR_INVALID ? 1 : 0;
}

int32_t GetPixelColor(int32_t x, int32_t y, int32_t& red, int32_t& green, int32_t& blue) {
  BackBufferDrawing d;
  const COLORREF color = d.Dc() ? GetPixel(d.Dc(), x, y) : CLR_INVALID;
  if (color == CLR_INVALID) return -1;
  red = GetRValue(color);
  green = GetGValue(color);
  blue = GetBValue(color);
  return blue;
}

int DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color, int32_t width) {
  BackBufferDrawing d;
  if (!d.Pen(color, width)) return 0;
  MoveToEx(d.Dc(), x1, y1, nullptr);
  return LineTo(d.Dc(), x2, y2) ? 1 : 0;
}

int DrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF fillColor, COLORREF penColor,
             int32_t penWidth) {
  BackBufferDrawing d;
  // If the pen fails after the brush was selected, the destructor still restores and deletes the
  // brush.
  if (!d.Brush(SolidBrush(fillColor)) || !d.Pen(penColor, penWidth)) return 0;
  return Rectangle(d.Dc(), left, top, right, bottom) ? 1 : 0;
}

int DrawPolygon(const POINT* points, int32_t count, COLORREF color, COLORREF backColor, int32_t width, int32_t mode) {
  BackBufferDrawing d;
  const LOGBRUSH brush = mode == 0 ? LOGBRUSH{BS_HOLLOW, 0, 0} : LOGBRUSH{BS_HATCHED, color, HS_DIAGCROSS};
  if (!d.Pen(color, width) || !d.Brush(brush)) return 0;
  if (mode == 2)
    SetBkMode(d.Dc(), TRANSPARENT);
  else
    SetBkColor(d.Dc(), backColor);
  return Polygon(d.Dc(), points, count) ? 1 : 0;
}

int DrawBezier(const POINT* points, int32_t count, COLORREF color, int32_t width) {
  BackBufferDrawing d;
  // The count is checked before the cast, which would turn -1 into 4294967295 points.
  if (!d.Pen(color, width) || count < 0) return 0;
  return PolyBezier(d.Dc(), points, static_cast<DWORD>(count)) ? 1 : 0;
}

}  // namespace ktDraw
