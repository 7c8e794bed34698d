/*
 * Draws shapes into an 8-bit Cairo mask the size of one pixel area, which ForEachCovered then
 * reads back. Every fill and stroke paints opaque ink over the same mask, so the covered pixels
 * are the union of what was drawn. Points stay in DC coordinates and are cut to a box slightly
 * larger than the area in double precision, before Cairo turns them into fixed point.
 * FlattenBeziers stands apart from the mask: it borrows Cairo's path code to turn curves into
 * points that can be filled or stroked here.
 */
#include "platform/gdi/coverage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform::gdi {
namespace {

// Cairo keeps coordinates in 24.8 fixed point: far points are clipped to a
// box around the area (segments) or refused (curves) before they reach it.
constexpr double kFarthest = 4194304.0;  // 2^22
constexpr double kWidest = 1048576.0;    // 2^20: wider strokes cover the same pixels

struct Box {
  double left, top, right, bottom;
};

Box Around(const PixelRect& area, double margin) {
  return {area.left - margin, area.top - margin, area.right + margin, area.bottom + margin};
}

// Liang-Barsky: cuts the segment a-b to the box; false when nothing is left.
bool ClipSegment(PointD& a, PointD& b, const Box& box) {
  // t0 and t1 bound the part of a-b still inside, as fractions of its length. From (0,5) to (10,5)
  // with x limited to 2..6, the left edge gives t0 = 0.2 and the right edge t1 = 0.6, leaving
  // (2,5) to (6,5).
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge, so there is nothing to divide by: the segment lies wholly inside or
    // wholly outside it. A zero-length segment takes this path four times and survives if its
    // point is in the box.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are computed from the old a, so it is saved before being overwritten.
  const PointD start = a;
  a = {start.x + t0 * dx, start.y + t0 * dy};
  b = {start.x + t1 * dx, start.y + t1 * dy};
  return true;
}

// Sutherland-Hodgman against one edge of the box: keeps the side where
// inside(p) holds. The winding around every point inside the box is kept.
template <class Inside, class Cross>
std::vector<PointD> ClipAgainst(const std::vector<PointD>& in, Inside inside, Cross cross) {
  std::vector<PointD> out;
  if (in.empty()) return out;
  // Starting from the last point makes the closing edge be clipped like the others.
  PointD previous = in.back();
  for (const PointD& p : in) {
    const bool now = inside(p), before = inside(previous);
    // The crossing goes in before p to keep the outline's order. It is computed only when the two
    // ends lie on different sides, so the divisions in atX and atY never meet equal coordinates.
    if (now != before) out.push_back(cross(previous, p));
    if (now) out.push_back(p);
    previous = p;
  }
  return out;
}

// Cuts by the four edges in turn, each pass working on the previous result. atX interpolates: from
// (0,0) to (10,20), the crossing at x = 4 is (4,8).
std::vector<PointD> ClipPolygon(std::vector<PointD> points, const Box& box) {
  auto atX = [](const PointD& a, const PointD& b, double x) {
    return PointD{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
  };
  auto atY = [](const PointD& a, const PointD& b, double y) {
    return PointD{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
  };
  points = ClipAgainst(points, [&](const PointD& p) { return p.x >= box.left; },
                       [&](const PointD& a, const PointD& b) { return atX(a, b, box.left); });
  points = ClipAgainst(points, [&](const PointD& p) { return p.x <= box.right; },
                       [&](const PointD& a, const PointD& b) { return atX(a, b, box.right); });
  points = ClipAgainst(points, [&](const PointD& p) { return p.y >= box.top; },
                       [&](const PointD& a, const PointD& b) { return atY(a, b, box.top); });
  points = ClipAgainst(points, [&](const PointD& p) { return p.y <= box.bottom; },
                       [&](const PointD& a, const PointD& b) { return atY(a, b, box.bottom); });
  return points;
}

// Without antialiasing a mask byte is either 0 or full, which is why ForEachCovered need only test
// for non-zero. The caller must destroy the context.
cairo_t* AliasedContext(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  return cr;
}

}  // namespace

struct Coverage::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

Coverage::Coverage(const PixelRect& area) : area_(area) {
  width_ = std::max(area.right - area.left, 0);
  height_ = std::max(area.bottom - area.top, 0);
  // An empty or inverted area leaves cairo_ null, and the drawing methods then do nothing.
  if (width_ == 0 || height_ == 0) return;
  cairo_ = new Cairo;
  cairo_->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
  // Cairo may pad rows, so the stride can exceed the width.
  stride_ = cairo_image_surface_get_stride(cairo_->surface);
  cairo_->cr = AliasedContext(cairo_->surface);
  // Lets shapes come in DC coordinates: with area.left = 100, x = 105 lands in mask column 5.
  cairo_translate(cairo_->cr, -area.left, -area.top);
}

Coverage::~Coverage() {
  if (!cairo_) return;
  cairo_destroy(cairo_->cr);
  cairo_surface_destroy(cairo_->surface);
  delete cairo_;
}

void Coverage::FillPolygon(const std::vector<PointD>& points) {
  if (!cairo_ || points.size() < 3) return;
  // The margin of 2 keeps the edges made by cutting outside the area, where they cannot cover a
  // pixel of it.
  std::vector<PointD> clipped = ClipPolygon(points, Around(area_, 2));
  if (clipped.size() < 3) return;
  cairo_t* cr = cairo_->cr;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_move_to(cr, clipped[0].x, clipped[0].y);
  for (size_t i = 1; i < clipped.size(); ++i) cairo_line_to(cr, clipped[i].x, clipped[i].y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Coverage::StrokeSegments(const std::vector<PointD>& from, const std::vector<PointD>& to, double width) {
  // Written as a negation so that a NaN width is refused too.
  if (!cairo_ || !(width > 0)) return;
  width = std::min(width, kWidest);
  // Half the width plus 2 keeps the round cap on a cut end off the area: for width 10 the cut lies
  // 7 pixels out and its cap reaches 5.
  const Box box = Around(area_, width / 2 + 2);
  cairo_t* cr = cairo_->cr;
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  bool any = false;
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
    PointD a = from[i], b = to[i];
    if (!ClipSegment(a, b, box)) continue;
    // Each segment is a subpath of its own, so where two meet it is their overlapping round caps
    // that form the joint.
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    any = true;
  }
  if (any) cairo_stroke(cr);
}

const uint8_t* Coverage::Finished() const {
  // Cairo requires a flush before its pixels are read directly. cairo_ must not be null here;
  // ForEachCovered returns earlier for an empty area.
  cairo_surface_flush(cairo_->surface);
  return cairo_image_surface_get_data(cairo_->surface);
}

std::vector<PointD> FlattenBeziers(const std::vector<PointD>& points, double tolerance) {
  std::vector<PointD> out;
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) return out;
  // The negated test refuses NaN as well as far points.
  for (const PointD& p : points)
    if (!(std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest)) return out;
  // Nothing is painted; the one-pixel surface exists only because a context needs one.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = AliasedContext(surface);
  cairo_set_tolerance(cr, tolerance);
  cairo_move_to(cr, points[0].x, points[0].y);
  for (size_t i = 1; i + 2 < points.size(); i += 3)
    cairo_curve_to(cr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  if (path->status == CAIRO_STATUS_SUCCESS) {
    // Each element is a header followed by its points, and header.length counts both, so it is the
    // step to the next element.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& d = path->data[i];
      if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO)
        out.push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace platform::gdi
