#include "platform/gdi/text_render.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/text_encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdi {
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

// The exact quotient of x / 255 for x below 65536 (a blended component
// before its division is at most 255 * 255 + 127).
constexpr uint32_t Div255(uint32_t x) { return (x * 0x8081u) >> 23; }

// One component of a layout known at compile time (1 to 8 bits), widened to
// 0..255 and narrowed back as the PixelCodec does.
template <uint32_t kMask>
struct FixedComponent {
  static constexpr uint32_t kShift = static_cast<uint32_t>(std::countr_zero(kMask));
  static constexpr uint32_t kBits = static_cast<uint32_t>(std::popcount(kMask));
  static_assert(kBits >= 1 && kBits <= 8);
  static uint32_t Widen(uint32_t raw) {
    const uint32_t value = (raw & kMask) >> kShift;
    uint32_t wide = value << (8 - kBits);
    for (uint32_t filled = kBits; filled < 8; filled += kBits) wide |= wide >> kBits;
    return wide;
  }
  static uint32_t Narrow(uint32_t v) { return ((v >> (8 - kBits)) << kShift) & kMask; }  // v in 0..255
  // The same on eight 16-bit pixels at once (the component within 16 bits).
  template <class Lanes>
  static Lanes WidenLanes(Lanes raw) {
    const Lanes value = (raw & static_cast<uint16_t>(kMask)) >> kShift;
    Lanes wide = value << (8 - kBits);
    for (uint32_t filled = kBits; filled < 8; filled += kBits) wide |= wide >> kBits;
    return wide;
  }
  template <class Lanes>
  static Lanes NarrowLanes(Lanes v) {
    return ((v >> (8 - kBits)) << kShift) & static_cast<uint16_t>(kMask);
  }
};

template <uint32_t kRed, uint32_t kGreen, uint32_t kBlue, uint32_t kBytes>
struct FixedLayout {
  static constexpr uint32_t kPixelBytes = kBytes;
  using R = FixedComponent<kRed>;
  using G = FixedComponent<kGreen>;
  using B = FixedComponent<kBlue>;
  static bool Is(const PixelLayout& layout) { return layout == PixelLayout{kBytes * 8, kRed, kGreen, kBlue}; }
};

using Layout565 = FixedLayout<0xF800, 0x07E0, 0x001F, 2>;
using Layout555 = FixedLayout<0x7C00, 0x03E0, 0x001F, 2>;
using Layout888 = FixedLayout<0xFF0000, 0x00FF00, 0x0000FF, 3>;
using Layout8888 = FixedLayout<0xFF0000, 0x00FF00, 0x0000FF, 4>;

// One pixel of such a layout under coverage a (1..254).
template <class Layout>
inline uint32_t MixPixel(uint32_t raw, uint32_t a, uint32_t tr, uint32_t tg, uint32_t tb) {
  using R = typename Layout::R;
  using G = typename Layout::G;
  using B = typename Layout::B;
  const uint32_t rest = 255 - a;
  const uint32_t r = Div255(R::Widen(raw) * rest + tr * a + 127);
  const uint32_t g = Div255(G::Widen(raw) * rest + tg * a + 127);
  const uint32_t b = Div255(B::Widen(raw) * rest + tb * a + 127);
  return R::Narrow(r) | G::Narrow(g) | B::Narrow(b);
}

// The rows of the glyph's bitmap inside the clip, one call of
// `pixel(at, coverage)` for each covered pixel (coverage 1..255).
template <uint32_t kBytes, class Pixel>
inline void ForCovered(const PixelBuffer& pixels, const PixelRect& clip, const Glyph& g, int32_t left, int32_t top,
                       Pixel pixel) {
  const PixelRect area = Intersect(PixelRect{left, top, left + g.width, top + g.height}, clip);
  if (area.Empty()) return;
  const int32_t width = area.right - area.left;
  const uint8_t* row = g.coverage.data() + static_cast<size_t>(area.top - top) * g.width + (area.left - left);
  uint8_t* line = PixelAddress(pixels, area.left, area.top);
  for (int32_t py = area.top; py < area.bottom; ++py, row += g.width, line += pixels.pitch) {
    uint8_t* at = line;
    for (int32_t i = 0; i < width; ++i, at += kBytes)
      if (const uint32_t a = row[i]) pixel(at, a);
  }
}

}  // namespace

// A layout of its own: each component widened, blended and narrowed in line.
template <class Layout>
struct FixedBlend {
  static void Run(const GlyphInk& ink, const Glyph& g, int32_t left, int32_t top) {
    constexpr uint32_t kBytes = Layout::kPixelBytes;
    const uint32_t tr = ink.r_, tg = ink.g_, tb = ink.b_, solid = ink.solid_;
    ForCovered<kBytes>(ink.pixels_, ink.clip_, g, left, top, [=](uint8_t* at, uint32_t a) {
      StorePixel(at, kBytes, a == 255 ? solid : MixPixel<Layout>(LoadPixel(at, kBytes), a, tr, tg, tb));
    });
  }
};

// A 16-bit layout of its own: eight pixels of a row at once, in 16-bit
// lanes (GCC's vector extensions: SSE2 on x86-64, NEON on arm64). Every
// blended component is below 65535 before its division, so the lanes never
// overflow and the quotients are exact; coverage 255 gives the colour
// itself, and coverage 0 keeps the pixel as it was.
template <class Layout>
  requires(Layout::kPixelBytes == 2)
struct FixedBlend<Layout> {
  using Lanes = uint16_t __attribute__((vector_size(16)));
  using Bytes = uint8_t __attribute__((vector_size(8)));
  static constexpr int32_t kLanes = 8;
  static constexpr int32_t kFewest = 2;  // tails this short are blended pixel by pixel

  static Lanes Div255(Lanes x) {
#if defined(__SSE2__)
    // (x * 0x8081) >> 23, exact below 65536, as a high-half multiply.
    return reinterpret_cast<Lanes>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(x), _mm_set1_epi16(static_cast<short>(0x8081))))
           >> 7;
#else
    return (x + 1 + (x >> 8)) >> 8;  // exact below 65535
#endif
  }

  static Lanes Mix(Lanes px, Lanes a, Lanes tr, Lanes tg, Lanes tb) {
    using R = typename Layout::R;
    using G = typename Layout::G;
    using B = typename Layout::B;
    const Lanes rest = 255 - a;
    const Lanes r = Div255(R::WidenLanes(px) * rest + tr * a + 127);
    const Lanes g = Div255(G::WidenLanes(px) * rest + tg * a + 127);
    const Lanes b = Div255(B::WidenLanes(px) * rest + tb * a + 127);
    const Lanes mixed = R::NarrowLanes(r) | G::NarrowLanes(g) | B::NarrowLanes(b);
    const Lanes keep = reinterpret_cast<Lanes>(a == 0);  // all ones where uncovered
    return (px & keep) | (mixed & ~keep);
  }

  static void Run(const GlyphInk& ink, const Glyph& g, int32_t left, int32_t top) {
    const PixelRect area = Intersect(PixelRect{left, top, left + g.width, top + g.height}, ink.clip_);
    if (area.Empty()) return;
    const Lanes tr = Lanes{} + static_cast<uint16_t>(ink.r_), tg = Lanes{} + static_cast<uint16_t>(ink.g_),
                tb = Lanes{} + static_cast<uint16_t>(ink.b_);
    const uint32_t solid = ink.solid_;
    const int32_t width = area.right - area.left;
    const uint8_t* row = g.coverage.data() + static_cast<size_t>(area.top - top) * g.width + (area.left - left);
    const uint8_t* const first = g.coverage.data();
    uint8_t* line = PixelAddress(ink.pixels_, area.left, area.top);
    for (int32_t py = area.top; py < area.bottom; ++py, row += g.width, line += ink.pixels_.pitch) {
      int32_t i = 0;
      for (; i + kLanes <= width; i += kLanes) {
        Bytes cover;
        std::memcpy(&cover, row + i, sizeof cover);
        uint64_t any;
        std::memcpy(&any, &cover, sizeof any);
        if (!any) continue;
        Lanes px;
        std::memcpy(&px, line + 2 * i, sizeof px);
        px = Mix(px, __builtin_convertvector(cover, Lanes), tr, tg, tb);
        std::memcpy(line + 2 * i, &px, sizeof px);
      }
      if (const int32_t n = width - i; n > 0 && n <= kFewest) {
        // One or two pixels left: one at a time.
        for (int32_t k = i; k < width; ++k)
          if (const uint32_t a = row[k]) {
            uint8_t* at = line + 2 * k;
            StorePixel(at, 2, a == 255 ? solid : MixPixel<Layout>(LoadPixel(at, 2), a, ink.r_, ink.g_, ink.b_));
          }
      } else if (n > 0) {
        // The last few pixels of the row: read whole where the coverage
        // and the pixels' row go on past them, else gathered in pieces of
        // 8, 4 and 2 bytes (straight into registers, so that no load waits
        // on narrower stores); put back in such pieces.
        const uint64_t cover = static_cast<size_t>(row - first) + i + kLanes <= g.coverage.size()
                                   ? Load64(row + i) & ((uint64_t{1} << (8 * n)) - 1)
                                   : FewBytes(row + i, n);
        if (!cover) continue;
        uint8_t* at = line + 2 * i;
        Lanes px;
        if (area.left + i + kLanes <= ink.pixels_.width) {
          std::memcpy(&px, at, sizeof px);
        } else {
          const uint64_t low = n & 4 ? Load64(at) : FewPixels(at, n & 3);
          const uint64_t high = n & 4 ? FewPixels(at + 8, n & 3) : 0;
          px = reinterpret_cast<Lanes>(Wide{low, high});
        }
        Bytes coverLanes;
        std::memcpy(&coverLanes, &cover, sizeof cover);
        const Wide mixed = reinterpret_cast<Wide>(Mix(px, __builtin_convertvector(coverLanes, Lanes), tr, tg, tb));
        const uint64_t low = mixed[0], high = mixed[1];
        if (n & 4) {
          std::memcpy(at, &low, 8);
          PutFewPixels(at + 8, n & 3, high);
        } else {
          PutFewPixels(at, n & 3, low);
        }
      }
    }
  }

 private:
  using Wide = uint64_t __attribute__((vector_size(16)));
  static uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // n (0..7) coverage bytes, the first lowest.
  static uint64_t FewBytes(const uint8_t* p, int32_t n) {
    uint64_t v = 0;
    int32_t at = 0;
    if (n & 4) {
      uint32_t w;
      std::memcpy(&w, p, 4);
      v = w, at = 4;
    }
    if (n & 2) {
      uint16_t w;
      std::memcpy(&w, p + at, 2);
      v |= static_cast<uint64_t>(w) << (8 * at), at += 2;
    }
    if (n & 1) v |= static_cast<uint64_t>(p[at]) << (8 * at);
    return v;
  }
  // m (0..3) pixels, the first lowest.
  static uint64_t FewPixels(const uint8_t* p, int32_t m) {
    uint64_t v = 0;
    if (m & 2) {
      uint32_t w;
      std::memcpy(&w, p, 4);
      v = w;
    }
    if (m & 1) {
      uint16_t w;
      std::memcpy(&w, p + (m & 2) * 2, 2);
      v |= static_cast<uint64_t>(w) << ((m & 2) * 16);
    }
    return v;
  }
  static void PutFewPixels(uint8_t* p, int32_t m, uint64_t v) {
    if (m & 2) {
      const uint32_t w = static_cast<uint32_t>(v);
      std::memcpy(p, &w, 4);
    }
    if (m & 1) {
      const uint16_t w = static_cast<uint16_t>(v >> ((m & 2) * 16));
      std::memcpy(p + (m & 2) * 2, &w, 2);
    }
  }
};

// Any other layout: through the codec.
template <uint32_t kBytes>
struct CodecBlend {
  static void Run(const GlyphInk& ink, const Glyph& g, int32_t left, int32_t top) {
    const PixelCodec& codec = *ink.codec_;
    const uint32_t tr = ink.r_, tg = ink.g_, tb = ink.b_, solid = ink.solid_;
    ForCovered<kBytes>(ink.pixels_, ink.clip_, g, left, top, [&](uint8_t* at, uint32_t a) {
      if (a == 255) {
        StorePixel(at, kBytes, solid);
        return;
      }
      uint32_t r, gr, b;
      codec.Unpack(LoadPixel(at, kBytes), r, gr, b);
      const uint32_t rest = 255 - a;
      r = (r * rest + tr * a + 127) / 255;
      gr = (gr * rest + tg * a + 127) / 255;
      b = (b * rest + tb * a + 127) / 255;
      StorePixel(at, kBytes, codec.Pack(r, gr, b));
    });
  }
};

GlyphInk::GlyphInk(const PixelBuffer& pixels, const PixelRect& clip, COLORREF color)
    : pixels_(pixels),
      clip_(Intersect(clip, Bounds(pixels))),
      codec_(&CodecFor(pixels.layout)),
      r_(GetRValue(color)),
      g_(GetGValue(color)),
      b_(GetBValue(color)),
      solid_(codec_->Pack(r_, g_, b_)) {
  const PixelLayout& layout = pixels.layout;
  if (Layout565::Is(layout))
    blend_ = FixedBlend<Layout565>::Run;
  else if (Layout555::Is(layout))
    blend_ = FixedBlend<Layout555>::Run;
  else if (Layout888::Is(layout))
    blend_ = FixedBlend<Layout888>::Run;
  else if (Layout8888::Is(layout))
    blend_ = FixedBlend<Layout8888>::Run;
  else if (codec_->BytesPerPixel() == 2)
    blend_ = CodecBlend<2>::Run;
  else if (codec_->BytesPerPixel() == 3)
    blend_ = CodecBlend<3>::Run;
  else
    blend_ = CodecBlend<4>::Run;
}


std::u32string DecodeText(const char* text, size_t length) {
  bool ascii = true;
  for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
  if (!ascii) return Cp932ToUtf32(std::string_view(text, length));
  std::u32string out(length, U'\0');
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

DecodedText::DecodedText(const char* text, size_t length) {
  if (length <= kShort) {
    size_t i = 0;
    for (; i < length && static_cast<unsigned char>(text[i]) < 0x80; ++i) short_[i] = static_cast<unsigned char>(text[i]);
    if (i == length) {
      size_ = length;
      return;
    }
  }
  long_ = DecodeText(text, length);
}

int32_t MeasureLine(FontInstance& font, std::u32string_view text) {
  int64_t width = 0;
  for (char32_t c : text) width += font.GlyphFor(c).advance;
  return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

void DrawLine(const PixelBuffer& pixels, const PixelRect& clipIn, FontInstance& font, std::u32string_view text,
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

  // The line's length only matters to the bands.
  const bool bands = style.opaque || style.underline || style.strikeOut;
  const int32_t total = bands ? MeasureLine(font, text) : 0;
  if (style.opaque) fillBand(0, total, 0, font.CellHeight(), codec.FromColor(style.background));

  const GlyphInk ink(pixels, clip, style.color);
  int64_t pen = 0;
  if (upright) {
    // Whole pixels throughout: the pen's point is (x + pen, y + ascent).
    const int64_t baseY = static_cast<int64_t>(y) + font.Ascent();
    const bool farY = baseY < -kFar || baseY > kFar;
    for (char32_t ch : text) {
      const Glyph& g = font.GlyphFor(ch);
      const int64_t penX = x + pen;
      pen += g.advance;
      if (g.coverage.empty() || farY || penX < -kFar || penX > kFar) continue;
      ink.Blend(g, static_cast<int32_t>(penX) + g.left, static_cast<int32_t>(baseY) - g.top);
    }
  } else {
    for (char32_t ch : text) {
      const Glyph& g = font.GlyphFor(ch);
      const Point origin = toScreen(static_cast<double>(pen), font.Ascent());
      pen += g.advance;
      if (g.coverage.empty() || std::abs(origin.x) > kFar || std::abs(origin.y) > kFar) continue;
      ink.Blend(g, static_cast<int32_t>(std::lround(origin.x)) + g.left,
                static_cast<int32_t>(std::lround(origin.y)) - g.top);
    }
  }
  const uint32_t solid = ink.Solid();
  const double base = font.Ascent();
  const double thick = font.LineThickness();
  if (style.underline) fillBand(0, total, base + font.UnderlineOffset(), base + font.UnderlineOffset() + thick, solid);
  if (style.strikeOut) {
    const double mid = base - std::round(font.Ascent() * 0.3);
    fillBand(0, total, mid, mid + thick, solid);
  }
}

}  // namespace platform::gdi
