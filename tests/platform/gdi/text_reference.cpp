// The text drawing as it stood before the fast paths (platform/gdi/
// text_render.cpp's DrawLine, kept verbatim but for its name): every pixel
// unpacked and packed again by the PixelCodec, one component at a time.
// The tests hold the drawing of today to it, pixel for pixel.
#include "tests/platform/gdi/text_reference.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/pixel_codec.h"

namespace gdi_test {

using namespace platform;
using namespace platform::gdi;

namespace {

struct Point {
  double x, y;
};

// Fills the convex quadrilateral `q` (corners in order) with a raw pixel
// value, sampling pixel centres.
void FillQuad(const PixelBuffer& pixels, const PixelRect& clip, const Point (&q)[4], uint32_t raw, uint32_t bytes) {
  double minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
  for (const Point& p : q) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  PixelRect box{static_cast<int32_t>(std::max(-1e9, std::floor(minX))), static_cast<int32_t>(std::max(-1e9, std::floor(minY))),
                static_cast<int32_t>(std::min(1e9, std::ceil(maxX))), static_cast<int32_t>(std::min(1e9, std::ceil(maxY)))};
  box = Intersect(box, clip);
  if (box.Empty()) return;
  // Orientation of the corners, so "inside" is the same side of every edge.
  double area = 0;
  for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  const double sign = area < 0 ? -1 : 1;
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      bool inside = true;
      for (int i = 0; i < 4 && inside; ++i) {
        const Point& a = q[i];
        const Point& b = q[(i + 1) % 4];
        inside = sign * ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) >= 0;
      }
      if (inside) StorePixel(PixelAddress(pixels, x, y), bytes, raw);
    }
}

// Blends the glyph's coverage in the text colour over the pixels of `area`
// (inside the glyph's box at left, top).
template <uint32_t kBytes>
void BlendGlyph(const PixelBuffer& pixels, const Glyph& g, int32_t left, int32_t top, const PixelRect& area,
                const PixelCodec& codec, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t solid) {
  for (int32_t py = area.top; py < area.bottom; ++py) {
    const uint8_t* cov = g.coverage.data() + static_cast<size_t>(py - top) * g.width + (area.left - left);
    uint8_t* at = PixelAddress(pixels, area.left, py);
    for (int32_t px = area.left; px < area.right; ++px, ++cov, at += kBytes) {
      const uint32_t a = *cov;
      if (a == 0) continue;
      if (a == 255) {
        StorePixel(at, kBytes, solid);
        continue;
      }
      uint32_t r, gr, b;
      codec.Unpack(LoadPixel(at, kBytes), r, gr, b);
      const uint32_t rest = 255 - a;
      r = (r * rest + tr * a + 127) / 255;
      gr = (gr * rest + tg * a + 127) / 255;
      b = (b * rest + tb * a + 127) / 255;
      StorePixel(at, kBytes, codec.Pack(r, gr, b));
    }
  }
}

}  // namespace

void ReferenceDrawLine(const PixelBuffer& pixels, const PixelRect& clipIn, FontInstance& font, std::u32string_view text,
              int32_t x, int32_t y, const TextStyle& style) {
  constexpr int32_t kFar = 1 << 24;  // beyond any buffer
  if (text.empty() || x < -kFar || x > kFar || y < -kFar || y > kFar) return;
  const PixelRect clip = Intersect(clipIn, Bounds(pixels));
  if (clip.Empty()) return;
  const PixelCodec& codec = CodecFor(pixels.layout);
  const uint32_t bytes = codec.BytesPerPixel();
  const double c = font.Cos(), s = font.Sin();
  // Text space: u along the baseline, v down from the top of the cell.
  auto toScreen = [&](double u, double v) { return Point{x + u * c + v * s, y - u * s + v * c}; };
  const bool upright = font.Sin() == 0 && font.Cos() == 1;
  auto fillBand = [&](double u0, double u1, double v0, double v1, uint32_t raw) {
    if (upright) {
      auto at = [](int32_t origin, double offset) {
        return static_cast<int32_t>(std::clamp<double>(origin + offset, -kFar, kFar));
      };
      PixelRect r = Intersect({at(x, u0), at(y, v0), at(x, u1), at(y, v1)}, clip);
      for (int32_t py = r.top; py < r.bottom; ++py)
        for (int32_t px = r.left; px < r.right; ++px) StorePixel(PixelAddress(pixels, px, py), bytes, raw);
      return;
    }
    Point q[4] = {toScreen(u0, v0), toScreen(u1, v0), toScreen(u1, v1), toScreen(u0, v1)};
    FillQuad(pixels, clip, q, raw, bytes);
  };

  const int32_t total = platform::gdi::MeasureLine(font, text);
  if (style.opaque) fillBand(0, total, 0, font.CellHeight(), codec.FromColor(style.background));

  const uint32_t tr = GetRValue(style.color), tg = GetGValue(style.color), tb = GetBValue(style.color);
  const uint32_t solid = codec.Pack(tr, tg, tb);
  int64_t pen = 0;
  for (char32_t ch : text) {
    const Glyph& g = font.GlyphFor(ch);
    const Point origin = toScreen(static_cast<double>(pen), font.Ascent());
    pen += g.advance;
    if (g.coverage.empty() || std::abs(origin.x) > kFar || std::abs(origin.y) > kFar) continue;
    const int32_t left = static_cast<int32_t>(std::lround(origin.x)) + g.left;
    const int32_t top = static_cast<int32_t>(std::lround(origin.y)) - g.top;
    const PixelRect area = Intersect({left, top, left + g.width, top + g.height}, clip);
    switch (bytes) {
      case 2:
        BlendGlyph<2>(pixels, g, left, top, area, codec, tr, tg, tb, solid);
        break;
      case 3:
        BlendGlyph<3>(pixels, g, left, top, area, codec, tr, tg, tb, solid);
        break;
      default:
        BlendGlyph<4>(pixels, g, left, top, area, codec, tr, tg, tb, solid);
        break;
    }
  }
  const double base = font.Ascent();
  const double thick = font.LineThickness();
  if (style.underline) fillBand(0, total, base + font.UnderlineOffset(), base + font.UnderlineOffset() + thick, solid);
  if (style.strikeOut) {
    const double mid = base - std::round(font.Ascent() * 0.3);
    fillBand(0, total, mid, mid + thick, solid);
  }
}

}  // namespace gdi_test
