// Single pixels and rectangle fills through DCs.
#include "platform/gdi/brush_paint.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_codec.h"

using namespace platform::gdi;
using platform::LoadPixel;
using platform::PixelRect;
using platform::StorePixel;

namespace {

// Also fills `pixels`, which callers use only after a true result. False covers an unknown handle,
// a DC without pixels and a point outside, with width and height exclusive.
bool PixelAt(HDC handle, int x, int y, platform::PixelBuffer& pixels) {
  DcObject* dc = FindDc(handle);
  return dc && DcPixels(*dc, pixels) && x >= 0 && y >= 0 && x < pixels.width && y < pixels.height;
}

// The rectangle clipped to the DC's pixels; empty when it has none.
PixelRect ClippedRect(HDC handle, const RECT* rect, platform::PixelBuffer& pixels) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect || !DcPixels(*dc, pixels)) return {};
  // Callers loop over this result without further bounds checks, so the clipping is what keeps
  // their writes inside the buffer.
  return Intersect({rect->left, rect->top, rect->right, rect->bottom}, Bounds(pixels));
}

}  // namespace

COLORREF GetPixel(HDC dc, int x, int y) {
  platform::PixelBuffer pixels;
  if (!PixelAt(dc, x, y, pixels)) return CLR_INVALID;
  const PixelCodec& codec = CodecFor(pixels.layout);
  return codec.ToColor(LoadPixel(PixelAddress(pixels, x, y), codec.BytesPerPixel()));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  platform::PixelBuffer pixels;
  if (!PixelAt(dc, x, y, pixels)) return CLR_INVALID;
  const PixelCodec& codec = CodecFor(pixels.layout);
  uint32_t raw = codec.FromColor(color);
  StorePixel(PixelAddress(pixels, x, y), codec.BytesPerPixel(), raw);
  // Returns the colour as stored, not as asked for: on 5-6-5 a red of 100 is kept as 12 and reads
  // back as 99.
  return codec.ToColor(raw);
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!FindDc(dc) || !rect) return FALSE;
  platform::PixelBuffer pixels;
  PixelRect r = ClippedRect(dc, rect, pixels);
  // A valid DC with nothing to invert still counts as success; only a bad handle or null rectangle
  // fails.
  if (r.Empty()) return TRUE;
  const PixelCodec& codec = CodecFor(pixels.layout);
  const uint32_t bytes = codec.BytesPerPixel(), mask = codec.FullMask();
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      uint8_t* at = PixelAddress(pixels, x, y);
      // Flipping only the component bits leaves any unused bits of the pixel alone, and a second
      // call restores the picture.
      StorePixel(at, bytes, LoadPixel(at, bytes) ^ mask);
    }
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DcObject* d = FindDc(dc);
  if (!d || !rect) return 0;
  auto value = reinterpret_cast<uintptr_t>(brush);
  auto* b = Find<BrushObject>(brush, ObjectKind::Brush);
  // By the Win32 convention a brush value from 1 to 31 is a system colour index plus one, not a
  // handle: 6 means index 5, COLOR_WINDOW, which is white here.
  const bool systemColor = value > 0 && value <= 31;
  if (!systemColor && !b) return 0;
  platform::PixelBuffer pixels;
  PixelRect r = ClippedRect(dc, rect, pixels);
  if (r.Empty()) return 1;
  // The system colour case must be chosen first, since `b` may be null there and is dereferenced
  // only in the other branch.
  const BrushPaint paint = systemColor ? BrushPaint(GetSysColor(static_cast<int>(value - 1)), pixels)
                                       : BrushPaint(*b, *d, pixels);
  if (paint.PaintsNothing()) return 1;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) paint.Paint(x, y);
  return 1;
}
