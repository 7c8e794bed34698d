// The common frame of the blending blits: clip, lock the source object's
// surface and then the back buffer, check that both hold 16-bit pixels (and
// that the lookup tables exist where a member reads them), run the member's
// pixel loop, unlock the source and then the back buffer.
#pragma once

#include <cstdint>

#include "draw/blit.h"
#include "draw/locked_surface.h"
#include "draw/pixels16.h"

using DrawObjectId = int32_t;

namespace ktDraw::blend {

enum class Needs { Format, Tables };  // PixelFormat alone, or the 16-bit tables too

// Both surfaces locked, source first. Finish() (or the destructor) unlocks the
// source and then the back buffer.
class Frame {
 public:
  explicit Frame(DrawObjectId id);
  ~Frame() { Finish(); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // Locked, 16-bit on both sides, and the tables ready when they are needed.
  bool Usable(Needs needs) const;
  void Finish() {
    src.Unlock();
    dst.Unlock();
  }
  // The part of the back buffer a member may write: the ClipRect within the
  // surface (left, top, right, bottom).
  const int32_t (&WriteClip() const)[4] { return clip_; }
  bool Writable(int64_t x, int64_t y) const { return x >= clip_[0] && y >= clip_[1] && x < clip_[2] && y < clip_[3]; }

  LockedSurface src;
  LockedSurface dst;

 private:
  int32_t clip_[4] = {0, 0, 0, 0};
};

// The clipped work of a member that draws its rectangle in place, as Put does.
struct Box {
  int32_t x, y;        // destination of the first drawn pixel
  int32_t sx, sy;      // the source pixel drawn there
  int32_t w, h;        // drawn columns and rows
  int32_t u0, v0;      // column and row of (sx, sy) within the whole rectangle
  int32_t width, height;  // the whole rectangle
};

// After the clip against the ClipRect (area) and the locks: checks the frame
// and clips against the back buffer's edges. Gives 1 when nothing is left to
// draw, 0 when the frame cannot run, and -1 with the box filled when the member
// should draw.
int Begin(const Frame& frame, Needs needs, const CopyArea& area, int32_t left, int32_t top, int32_t right,
          int32_t bottom, Box& box);

// For members whose pixels move, after the locks: 0 when the frame cannot
// run or the rectangle reaches outside the object, 1 when the rectangle is
// empty, -1 when the member should draw (clipping each pixel it writes).
int Open(const Frame& frame, Needs needs, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Runs body(frame, box) in the copy frame and gives the member's result.
template <typename Body>
int Run(Needs needs, int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right,
        int32_t bottom, Body&& body) {
  Box box{};
  // Clipping comes before any lock: a member clipped away touches no surface.
  CopyArea area{};
  if (!ClipCopy(x, y, left, top, right, bottom, area)) return 1;
  Frame frame(id);
  int status = Begin(frame, needs, area, left, top, right, bottom, box);
  if (status >= 0) return status;
  body(frame, box);
  frame.Finish();
  return 1;
}

// Rewrites every opaque source pixel's destination with op(s, d), row by row.
// The operation is copied in, so that what it holds stays in registers.
template <typename Op>
void EachPixel(const Frame& f, const Box& b, Op op) {
  for (int32_t row = 0; row < b.h; ++row) {
    const uint16_t* s = f.src.Row(b.sy + row) + b.sx;
    uint16_t* d = f.dst.Row(b.y + row) + b.x;
    for (int32_t i = 0; i < b.w; ++i) {
      const uint16_t sp = s[i], dp = d[i];
      d[i] = sp != 0 ? op(sp, dp) : dp;
    }
  }
}

// EachPixel for an operation that costs more than a comparison: a pixel pair
// equal to the one before (runs of one colour over runs of one colour, as in
// most pictures) takes the result again instead of working it out.
template <typename Op>
void EachPixelRepeating(const Frame& f, const Box& b, Op op) {
  for (int32_t row = 0; row < b.h; ++row) {
    const uint16_t* s = f.src.Row(b.sy + row) + b.sx;
    uint16_t* d = f.dst.Row(b.y + row) + b.x;
    uint16_t lastS = 0, lastD = 0, last = 0;  // source 0 is never worked out
    for (int32_t i = 0; i < b.w; ++i) {
      const uint16_t sp = s[i], dp = d[i];
      if (sp == 0) continue;
      if (sp != lastS || dp != lastD) {
        lastS = sp;
        lastD = dp;
        last = op(sp, dp);
      }
      d[i] = last;
    }
  }
}

// EachPixel with the pixel's column u and row v within the whole rectangle:
// op(s, d, u, v).
template <typename Op>
void EachPixelAt(const Frame& f, const Box& b, Op op) {
  for (int32_t row = 0; row < b.h; ++row) {
    const uint16_t* s = f.src.Row(b.sy + row) + b.sx;
    uint16_t* d = f.dst.Row(b.y + row) + b.x;
    const int32_t v = b.v0 + row;
    for (int32_t i = 0; i < b.w; ++i) {
      const uint16_t sp = s[i], dp = d[i];
      d[i] = sp != 0 ? op(sp, dp, b.u0 + i, v) : dp;
    }
  }
}

// A float argument held to lo..hi; NaN counts as lo.
inline float ClampFloat(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
// trunc(v) held to lo..hi; NaN counts as lo.
inline int64_t TruncClamped(double v, int64_t lo, int64_t hi) {
  if (!(v >= static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(v);
}
// The mathematical modulo: 0 .. m−1 for m > 0, also for negative v.
inline int64_t Wrap(int64_t v, int64_t m) {
  int64_t r = v % m;
  return r < 0 ? r + m : r;
}

// The back buffer's 16-bit layout as the pixel loops read it: fixed at
// compile time for 5-6-5 and 5-5-5, so that the shifts fold into the code,
// and taken from PixelFormat for any other layout.
struct Layout565 {
  static constexpr uint32_t shift[3] = {11, 5, 0}, levels[3] = {31, 63, 31};
};
struct Layout555 {
  static constexpr uint32_t shift[3] = {10, 5, 0}, levels[3] = {31, 31, 31};
};
struct LayoutAny {
  uint32_t shift[3], levels[3];
};
LayoutAny CurrentLayout();

// Component c of a pixel at full resolution.
template <typename L>
inline uint32_t Part(const L& l, uint32_t p, int c) {
  return (p >> l.shift[c]) & l.levels[c];
}

// The current PixelFormat is 5-6-5, red at the top.
inline bool Plain565() {
  return Display.PixelFormat.red.mask == 0xF800 && Display.PixelFormat.green.mask == 0x07E0 &&
         Display.PixelFormat.blue.mask == 0x001F;
}

// Calls f with the layout of the current PixelFormat.
template <typename F>
void WithLayout(F&& f) {
  const uint32_t r = Display.PixelFormat.red.mask, g = Display.PixelFormat.green.mask,
                 b = Display.PixelFormat.blue.mask;
  if (Plain565())
    f(Layout565{});
  else if (r == 0x7C00 && g == 0x03E0 && b == 0x001F)
    f(Layout555{});
  else
    f(CurrentLayout());
}

// Per component, v × factor truncated and held to the component's range
// (factors below 0 count as 0), shifted into place.
template <typename L>
struct ScaleTables {
  L layout;
  uint16_t scaled[3][64];

  ScaleTables(const L& l, const float (&factor)[3]) : layout(l) {
    for (int c = 0; c < 3; ++c) {
      const float f = ClampFloat(factor[c], 0.0f, 64.0f);
      for (uint32_t v = 0; v <= l.levels[c]; ++v) {
        const auto level = static_cast<uint32_t>(TruncClamped(static_cast<float>(v) * f, 0, l.levels[c]));
        scaled[c][v] = static_cast<uint16_t>(level << l.shift[c]);
      }
    }
  }
  uint16_t Scale(uint32_t s) const {
    return static_cast<uint16_t>(scaled[0][Part(layout, s, 0)] | scaled[1][Part(layout, s, 1)] |
                                 scaled[2][Part(layout, s, 2)]);
  }
};

// The gradients' step count at index i within the rectangle.
inline int64_t GradientSteps(int64_t i, int32_t start, int32_t every) {
  if (i <= start) return 0;
  return (i - start) / (every < 1 ? 1 : every);
}

}  // namespace ktDraw::blend
