// Lines, rectangles, polygons and Bezier curves with the DC's pen and brush.
// One-pixel pens are drawn pixel by pixel (thin_line.h); wide pens, polygon
// fills and curves are rasterised by Cairo (coverage.h) and then painted with
// the DC's colours through the pixel codec, so every layout gets the colours
// SetPixel would give it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/brush_paint.h"
#include "platform/gdi/coverage.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/thin_line.h"

using namespace platform::gdi;
using platform::PixelRect;
using platform::StorePixel;

namespace {

struct Target {
  DcObject* dc = nullptr;
  platform::PixelBuffer pixels;
  PixelRect bounds;  // empty when the DC has no pixels
};

bool TargetOf(HDC handle, Target& target) {
  target.dc = FindDc(handle);
  if (!target.dc) return false;
  if (DcPixels(*target.dc, target.pixels) && UsableBuffer(target.pixels)) target.bounds = Bounds(target.pixels);
  return true;
}

struct IntPoint {
  int64_t x, y;
};

const PenObject* PenOf(const DcObject& dc) {
  const auto* pen = Find<PenObject>(dc.pen, ObjectKind::Pen);
  return pen && pen->style != PS_NULL ? pen : nullptr;
}

void Plot(const Target& t, int32_t x, int32_t y, uint32_t raw, uint32_t bytes) {
  StorePixel(PixelAddress(t.pixels, x, y), bytes, raw);
}

// The part of the target that a shape within `margin` of the points can touch.
PixelRect Reach(const Target& t, const std::vector<PointD>& points, double margin) {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const PointD& p : points) {
    left = std::min(left, p.x), top = std::min(top, p.y);
    right = std::max(right, p.x), bottom = std::max(bottom, p.y);
  }
  auto clamp = [](double v, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
  };
  const PixelRect b = t.bounds;
  return {clamp(std::floor(left - margin), b.left, b.right), clamp(std::floor(top - margin), b.top, b.bottom),
          clamp(std::ceil(right + margin) + 1, b.left, b.right), clamp(std::ceil(bottom + margin) + 1, b.top, b.bottom)};
}

void PaintCoverage(const Target& t, const Coverage& coverage, COLORREF color) {
  const PixelCodec& codec = CodecFor(t.pixels.layout);
  const uint32_t raw = codec.FromColor(color), bytes = codec.BytesPerPixel();
  coverage.ForEachCovered([&](int32_t x, int32_t y) { Plot(t, x, y, raw, bytes); });
}

// The pen along the points: a polyline, closed back to the first point when
// `closed`. A one-pixel pen leaves out the last pixel of an open line.
void StrokePath(const Target& t, const std::vector<IntPoint>& points, bool closed) {
  const PenObject* pen = PenOf(*t.dc);
  if (!pen || points.size() < 2 || t.bounds.Empty()) return;
  const size_t segments = closed ? points.size() : points.size() - 1;
  if (pen->width <= 1) {
    const PixelCodec& codec = CodecFor(t.pixels.layout);
    const uint32_t raw = codec.FromColor(pen->color), bytes = codec.BytesPerPixel();
    for (size_t i = 0; i < segments; ++i) {
      const IntPoint a = points[i], b = points[(i + 1) % points.size()];
      ForEachThinLinePixel(a.x, a.y, b.x, b.y, t.bounds, [&](int32_t x, int32_t y) { Plot(t, x, y, raw, bytes); });
    }
    return;
  }
  // Wide pens are centred on the pixels the points name.
  std::vector<PointD> centres, from, to;
  for (const IntPoint& p : points) centres.push_back({static_cast<double>(p.x) + 0.5, static_cast<double>(p.y) + 0.5});
  for (size_t i = 0; i < segments; ++i) {
    from.push_back(centres[i]);
    to.push_back(centres[(i + 1) % centres.size()]);
  }
  Coverage coverage(Reach(t, centres, pen->width / 2.0 + 1));
  coverage.StrokeSegments(from, to, pen->width);
  PaintCoverage(t, coverage, pen->color);
}

// The brush over the inside of the polygon whose corners are the points.
void FillPath(const Target& t, const std::vector<IntPoint>& points) {
  const auto* brush = Find<BrushObject>(t.dc->brush, ObjectKind::Brush);
  if (!brush || brush->Hollow() || points.size() < 3 || t.bounds.Empty()) return;
  std::vector<PointD> corners;
  for (const IntPoint& p : points) corners.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  Coverage coverage(Reach(t, corners, 1));
  coverage.FillPolygon(corners);
  const BrushPaint paint(*brush, *t.dc, t.pixels);
  coverage.ForEachCovered([&](int32_t x, int32_t y) { paint.Paint(x, y); });
}

std::vector<IntPoint> PointsOf(const POINT* points, size_t count) {
  std::vector<IntPoint> out;
  for (size_t i = 0; i < count; ++i) out.push_back({points[i].x, points[i].y});
  return out;
}

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  Target t;
  if (!TargetOf(handle, t)) return FALSE;
  const POINT from = t.dc->position;
  t.dc->position = POINT{x, y};
  if (from.x != x || from.y != y) StrokePath(t, {{from.x, from.y}, {x, y}}, false);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  Target t;
  if (!TargetOf(handle, t)) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom || t.bounds.Empty()) return TRUE;
  const auto* brush = Find<BrushObject>(t.dc->brush, ObjectKind::Brush);
  const PixelRect inside = Intersect({left, top, right, bottom}, t.bounds);
  if (brush && !brush->Hollow() && !inside.Empty()) {
    const BrushPaint paint(*brush, *t.dc, t.pixels);
    for (int32_t y = inside.top; y < inside.bottom; ++y)
      for (int32_t x = inside.left; x < inside.right; ++x) paint.Paint(x, y);
  }
  // The outline runs along the outermost pixels: right and bottom exclusive.
  const int64_t r = int64_t{right} - 1, b = int64_t{bottom} - 1;
  StrokePath(t, {{left, top}, {r, top}, {r, b}, {left, b}}, true);
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  Target t;
  if (!TargetOf(handle, t) || !points || count < 2) return FALSE;
  const std::vector<IntPoint> corners = PointsOf(points, static_cast<size_t>(count));
  FillPath(t, corners);
  StrokePath(t, corners, true);
  return TRUE;
}

BOOL PolyBezier(HDC handle, const POINT* points, DWORD count) {
  Target t;
  if (!TargetOf(handle, t) || !points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  std::vector<PointD> controls;
  for (DWORD i = 0; i < count; ++i) controls.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
  const std::vector<PointD> flat = FlattenBeziers(controls, 0.25);
  if (flat.empty()) return FALSE;
  // The polyline through the pixels nearest the flattened curve.
  std::vector<IntPoint> line;
  for (const PointD& p : flat) {
    const IntPoint q{static_cast<int64_t>(std::llround(p.x)), static_cast<int64_t>(std::llround(p.y))};
    if (line.empty() || line.back().x != q.x || line.back().y != q.y) line.push_back(q);
  }
  if (line.size() == 1) line.push_back(line.front());  // a curve within one pixel
  StrokePath(t, line, false);
  return TRUE;
}
