// The distorting blending blits: ripple, rotations with zoom and tiling, the
// receding floor, and the smear.
#include <cmath>
#include <algorithm>
#include <optional>
#include <vector>

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/lookup_tables.h"
#include "draw/records.h"

namespace ktDraw {
namespace {

using blend::Box;
using blend::Frame;
using blend::Needs;

constexpr int64_t kOne = 65536;               // the value 1.0 in 16.16 fixed point
constexpr double kSmallestZoom = 1.0 / 256;  // keeps the fixed-point steps in range

// SineTable's sine and cosine (× 360) of whole degrees.
int32_t SineOf(int64_t degrees) { return TablesRecord.SineTable[blend::Wrap(degrees, 360)]; }
int32_t CosineOf(int64_t degrees) { return TablesRecord.SineTable[blend::Wrap(degrees, 360) + 90]; }

// The inverse turn of one window row in 16.16 fixed point: source offsets
// from the rectangle's centre move by (cos, −sin) per window column.
struct Turn {
  int64_t cos, sin;
};

Turn TurnFor(int32_t angle, double zoom) {
  const double scale = static_cast<double>(kOne) / (360.0 * std::max(zoom, kSmallestZoom));
  return {static_cast<int64_t>(CosineOf(angle) * scale), static_cast<int64_t>(SineOf(angle) * scale)};
}

struct RotateArgs {
  DrawObjectId id;
  int32_t wl, wt, wr, wb;  // output window
  int32_t angle;
  double zoom, zoomStep;   // zoom of window row j: zoom + j × zoomStep
  bool tile;
  bool coloured;      // scale each component by its factor
  float factors[3];
  int32_t l, t, r, b;
};

// Every member of the rotation family: each pixel of the window (clipped)
// takes the source pixel under the inverse turn of its offset from the
// window's centre, in the rectangle (or wrapped into it when tiling).
int Rotate(const RotateArgs& a) {
  // Clipping against the ClipRect comes before any lock.
  const int32_t cl = std::max(a.wl, ClipRecord.ClipRect[0]), ct = std::max(a.wt, ClipRecord.ClipRect[1]);
  const int32_t cr = std::min(a.wr, ClipRecord.ClipRect[2]), cb = std::min(a.wb, ClipRecord.ClipRect[3]);
  if (cr <= cl || cb <= ct) return 1;
  Frame f(a.id);
  if (int status = blend::Open(f, Needs::Format, a.l, a.t, a.r, a.b); status >= 0) return status;
  const auto& clip = f.WriteClip();
  const int32_t x0 = std::max(cl, clip[0]), y0 = std::max(ct, clip[1]);
  const int32_t x1 = std::min(cr, clip[2]), y1 = std::min(cb, clip[3]);
  const int64_t width = a.r - a.l, height = a.b - a.t;
  std::optional<blend::ScaleTables<blend::LayoutAny>> scale;
  if (a.coloured) scale.emplace(blend::CurrentLayout(), a.factors);
  // Positions are taken at pixel centres and doubled, so that both centres
  // are whole: a window pixel X lies 2X + 1 − (left + right) half pixels from
  // the window's centre, and source column u covers 2u .. 2u + 2. The source
  // position (doubled, 16.16) starts at the rectangle's centre, width × 1.0.
  const int64_t wrapU = 2 * width * kOne, wrapV = 2 * height * kOne;
  Turn turn = TurnFor(a.angle, a.zoom);
  for (int32_t y = y0; y < y1; ++y) {
    if (a.zoomStep != 0.0) {
      const double zoom = a.zoom + static_cast<double>(y - int64_t{a.wt}) * a.zoomStep;
      if (!(zoom > 0.0)) continue;
      turn = TurnFor(a.angle, zoom);
    }
    const int64_t dx = 2 * int64_t{x0} + 1 - (int64_t{a.wl} + a.wr), dy = 2 * int64_t{y} + 1 - (int64_t{a.wt} + a.wb);
    int64_t u = dx * turn.cos + dy * turn.sin + width * kOne;
    int64_t v = -dx * turn.sin + dy * turn.cos + height * kOne;
    const int64_t du = 2 * turn.cos, dv = -2 * turn.sin;
    uint16_t* d = f.dst.Row(y);
    if (a.tile) {
      u = blend::Wrap(u, wrapU);
      v = blend::Wrap(v, wrapV);
      const int64_t stepU = blend::Wrap(du, wrapU), stepV = blend::Wrap(dv, wrapV);
      for (int32_t x = x0; x < x1; ++x) {
        const uint16_t p = f.src.Row(a.t + static_cast<int32_t>(v >> 17))[a.l + (u >> 17)];
        if (p != 0) d[x] = scale ? scale->Scale(p) : p;
        if ((u += stepU) >= wrapU) u -= wrapU;
        if ((v += stepV) >= wrapV) v -= wrapV;
      }
    } else {
      for (int32_t x = x0; x < x1; ++x, u += du, v += dv) {
        if (u < 0 || v < 0 || u >= wrapU || v >= wrapV) continue;
        const uint16_t p = f.src.Row(a.t + static_cast<int32_t>(v >> 17))[a.l + (u >> 17)];
        if (p != 0) d[x] = p;
      }
    }
  }
  f.Finish();
  return 1;
}

}  // namespace

int PutRipple(int32_t x, int32_t y, int32_t amplitude, int32_t frequency, int32_t step, float scale, float slant,
              DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  Frame f(id);
  if (int status = blend::Open(f, Needs::Format, l, t, r, b); status >= 0) return status;
  if (step < 1) step = 1;
  if (std::isnan(scale)) scale = 0.0f;
  if (std::isnan(slant)) slant = 0.0f;
  // Height and sideways shift for every whole degree of the wave.
  int32_t rise[360], shift[360];
  for (int a = 0; a < 360; ++a) {
    const double h = std::trunc(amplitude * (CosineOf(a) / 360.0) * static_cast<double>(scale));
    rise[a] = static_cast<int32_t>(blend::TruncClamped(h, -(int64_t{1} << 30), int64_t{1} << 30));
    shift[a] = static_cast<int32_t>(
        blend::TruncClamped(rise[a] * static_cast<double>(slant), -(int64_t{1} << 30), int64_t{1} << 30));
  }
  const int64_t width = int64_t{r} - l, height = int64_t{b} - t, cu = width / 2, cv = height / 2;
  // Within a row the wave's degree depends on the distance from the centre
  // column only: worked out once for each distance the row meets.
  std::vector<int32_t> degree(static_cast<size_t>(std::max(cu, width - 1 - cu)) + 1);
  for (int64_t v = 0; v < height; v += step) {
    const uint16_t* s = f.src.Row(t + static_cast<int32_t>(v)) + l;
    const int64_t dv = v - cv;
    std::fill(degree.begin(), degree.end(), -1);
    for (int64_t u = 0; u < width; u += step) {
      const int64_t du = u < cu ? cu - u : u - cu;
      int32_t& a = degree[static_cast<size_t>(du)];
      if (a < 0) {
        const double dist = std::sqrt(static_cast<double>(du * du + dv * dv));
        a = static_cast<int32_t>(blend::Wrap(static_cast<int64_t>(dist * frequency), 360));
      }
      const int64_t dx = x + u + shift[a], dy = y + v - rise[a];
      if (f.Writable(dx, dy)) f.dst.At(static_cast<int32_t>(dx), static_cast<int32_t>(dy)) = s[u];
    }
  }
  f.Finish();
  return 1;
}

int PutRotate(DrawObjectId id, int32_t wl, int32_t wt, int32_t wr, int32_t wb, int32_t angle, int32_t l, int32_t t,
              int32_t r, int32_t b) {
  return Rotate({id, wl, wt, wr, wb, angle, 1.0, 0.0, false, false, {}, l, t, r, b});
}

int PutRotateTile(DrawObjectId id, int32_t wl, int32_t wt, int32_t wr, int32_t wb, int32_t angle, int32_t l,
                  int32_t t, int32_t r, int32_t b) {
  return Rotate({id, wl, wt, wr, wb, angle, 1.0, 0.0, true, false, {}, l, t, r, b});
}

int PutRotateZoom(DrawObjectId id, int32_t wl, int32_t wt, int32_t wr, int32_t wb, int32_t angle, float zoom,
                  int32_t l, int32_t t, int32_t r, int32_t b) {
  if (!(zoom > 0.0f)) return 0;
  return Rotate({id, wl, wt, wr, wb, angle, zoom, 0.0, false, false, {}, l, t, r, b});
}

int PutRotateZoomTile(DrawObjectId id, int32_t wl, int32_t wt, int32_t wr, int32_t wb, int32_t angle, float zoom,
                      int32_t l, int32_t t, int32_t r, int32_t b) {
  if (!(zoom > 0.0f)) return 0;
  return Rotate({id, wl, wt, wr, wb, angle, zoom, 0.0, true, false, {}, l, t, r, b});
}

int PutFloor(DrawObjectId id, int32_t wl, int32_t wt, int32_t wr, int32_t wb, int32_t angle, float zoom,
             float zoomStep, float factorRed, float factorGreen, float factorBlue, int32_t l, int32_t t, int32_t r,
             int32_t b) {
  if (std::isnan(zoom) || std::isnan(zoomStep)) return 0;
  // With no step every row has the one zoom: not above 0, no row is drawn.
  if (zoomStep == 0.0f && !(zoom > 0.0f)) return 1;
  return Rotate(
      {id, wl, wt, wr, wb, angle, zoom, zoomStep, true, true, {factorRed, factorGreen, factorBlue}, l, t, r, b});
}

int PutSmear(int32_t x, int32_t y, int32_t mode, int32_t position, int32_t offset, DrawObjectId id, int32_t l,
             int32_t t, int32_t r, int32_t b) {
  if (mode < 0 || mode > 3) return 0;
  return blend::Run(Needs::Format, x, y, id, l, t, r, b, [=](const Frame& f, const Box& box) {
    const bool columns = mode < 2;
    const int32_t extent = columns ? box.width : box.height;
    const int32_t at = blend::ClampInt(position, 0, extent - 1);
    const int64_t from = (mode == 1 || mode == 3) ? std::max<int64_t>(int64_t{at} - std::max(offset, 0), 0) : at;
    auto source = [&](int32_t i) { return i >= from ? at : i; };
    const int32_t left = box.sx - box.u0, top = box.sy - box.v0;
    for (int32_t row = 0; row < box.h; ++row) {
      const int32_t v = box.v0 + row;
      const uint16_t* s = f.src.Row(top + (columns ? v : source(v))) + left;
      uint16_t* d = f.dst.Row(box.y + row) + box.x;
      for (int32_t i = 0; i < box.w; ++i) {
        const int32_t u = box.u0 + i;
        const uint16_t p = s[columns ? source(u) : u];
        if (p != 0) d[i] = p;
      }
    }
  });
}

}  // namespace ktDraw
