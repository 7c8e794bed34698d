// The glow: light spreading from every opaque source pixel in the chosen
// directions, fading by one level per pixel, added to the back buffer. Its
// light is summed as blend_glow_light.h tells.
#include <algorithm>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/blend_glow_light.h"
#include "draw/blend_state.h"
#include "draw/lookup_tables.h"
#include "draw/records.h"

namespace ktDraw {
namespace {

using blend::Frame;
using blend::Needs;
using glow::kLanes;
using glow::kReach;

constexpr int kNoiseEntries = 10000;

// Reads the source: each opaque pixel's levels shifted right and lowered by
// the noise at the running position, which moves on by one per opaque pixel.
// A transparent pixel's levels are 0: it gives no light, whatever the noise.
void ReadSources(const Frame& f, int32_t l, int32_t t, int32_t w, int32_t h, const int32_t (&shift)[3],
                 glow::SourceLight& light) {
  // NoiseTable held to 0..2 and run on past its end by a row's width, so
  // that a row reads on from the position without wrapping.
  int32_t position = blend::CurrentState().glowPosition;
  std::vector<uint8_t> noiseAhead(static_cast<size_t>(kNoiseEntries) + static_cast<size_t>(w));
  for (size_t i = 0; i < noiseAhead.size(); ++i)
    noiseAhead[i] = i < kNoiseEntries ? std::min<uint8_t>(TablesRecord.NoiseTable[i], 2) : noiseAhead[i - kNoiseEntries];
  std::vector<uint8_t> noise(static_cast<size_t>(w));
  uint8_t brightest[3] = {0, 0, 0};
  uint64_t lit = 0, total[3] = {0, 0, 0};
#if defined(__SSE2__)
  const bool plain565 = blend::Plain565();
  __m128i most[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  __m128i sum[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};  // of the low halves
  const __m128i level = _mm_set1_epi16(31);
  const __m128i by[3] = {_mm_cvtsi32_si128(shift[0]), _mm_cvtsi32_si128(shift[1]), _mm_cvtsi32_si128(shift[2])};
#endif
  for (int32_t v = 0; v < h; ++v) {
    const uint16_t* s = f.src.Row(t + v) + l;
    const uint8_t* ahead = noiseAhead.data() + position;
    int32_t opaque = 0;
    for (int32_t u = 0; u < w; ++u) {
      noise[static_cast<size_t>(u)] = ahead[opaque];
      opaque += s[u] != 0;
    }
    position = (position + opaque) % kNoiseEntries;
    lit += static_cast<uint64_t>(opaque);
    uint8_t* out[3] = {light.Row(0, v), light.Row(1, v), light.Row(2, v)};
    int32_t u = 0;
#if defined(__SSE2__)
    if (plain565) {
      const __m128i zero = _mm_setzero_si128();
      for (; u + 8 <= w; u += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + u));
        const __m128i n =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(noise.data() + u)), zero);
        const __m128i levels[3] = {_mm_srli_epi16(p, 11), _mm_and_si128(_mm_srli_epi16(p, 6), level),
                                   _mm_and_si128(p, level)};
        for (int c = 0; c < 3; ++c) {
          const __m128i a = _mm_subs_epu16(_mm_srl_epi16(levels[c], by[c]), n);
          const __m128i bytes = _mm_packus_epi16(a, a);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(out[c] + u), bytes);
          most[c] = _mm_max_epi16(most[c], a);
          sum[c] = _mm_add_epi64(sum[c], _mm_sad_epu8(bytes, zero));
        }
      }
    }
#endif
    for (; u < w; ++u) {
      const uint8_t* c = TablesRecord.ComponentTable[s[u]];
      const int n = noise[static_cast<size_t>(u)];
      for (int k = 0; k < 3; ++k) {
        const auto a = static_cast<uint8_t>(std::max((c[k] >> shift[k]) - n, 0));
        out[k][u] = a;
        brightest[k] = std::max(brightest[k], a);
        total[k] += a;
      }
    }
  }
#if defined(__SSE2__)
  for (int c = 0; c < 3; ++c) {
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most[c]);
    for (const uint16_t a : lanes) brightest[c] = std::max(brightest[c], static_cast<uint8_t>(a));
    alignas(16) uint64_t sums[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), sum[c]);
    total[c] += sums[0];
  }
#endif
  blend::CurrentState().glowPosition = position;
  light.lit = lit;
  for (int c = 0; c < 3; ++c) {
    light.reach[c] = brightest[c];
    light.total[c] = total[c];
  }
}

// Adds the light, held at 31, to each level of the pixels where any lights,
// saturating at 31, through ComponentTable and AddSubTable.
void AddLight(uint16_t* d, const uint8_t* red, const uint8_t* green, const uint8_t* blue, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  // On a 5-6-5 display the tables' work is plain: the levels are the top 5
  // bits of each component, and the sum held at 31 goes back there.
  if (blend::Plain565()) {
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(31);
    for (; i + 8 <= n; i += 8) {
      auto bytes = [&](const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), zero);
      };
      const __m128i lr = bytes(red), lg = bytes(green), lb = bytes(blue);
      const __m128i dark = _mm_cmpeq_epi16(_mm_or_si128(_mm_or_si128(lr, lg), lb), zero);
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i r = _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(p, 11), lr), top);
      const __m128i g = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(_mm_srli_epi16(p, 6), top), lg), top);
      const __m128i b = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(p, top), lb), top);
      const __m128i lit = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 6)), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                       _mm_or_si128(_mm_and_si128(dark, p), _mm_andnot_si128(dark, lit)));
    }
  }
#endif
  for (; i < n; ++i) {
    if ((red[i] | green[i] | blue[i]) == 0) continue;
    const uint8_t* c = TablesRecord.ComponentTable[d[i]];
    const uint32_t light[3] = {std::min<uint32_t>(red[i], 31), std::min<uint32_t>(green[i], 31),
                               std::min<uint32_t>(blue[i], 31)};
    d[i] = static_cast<uint16_t>(TablesRecord.AddSubTable[0][light[0] * 32 + c[0]] |
                                 TablesRecord.AddSubTable[1][light[1] * 32 + c[1]] |
                                 TablesRecord.AddSubTable[2][light[2] * 32 + c[2]]);
  }
}

}  // namespace

int PutGlow(int32_t x, int32_t y, int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue, int32_t directions,
            int32_t drawSource, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  Frame f(id);
  if (int status = blend::Open(f, Needs::Tables, l, t, r, b); status >= 0) return status;
  const int32_t w = r - l, h = b - t;
  const int32_t shift[3] = {blend::ClampInt(shiftRed, 0, 31), blend::ClampInt(shiftGreen, 0, 31),
                            blend::ClampInt(shiftBlue, 0, 31)};
  // The noise is taken in order over the whole rectangle, also the parts
  // whose light is clipped away.
  glow::SourceLight light(w, h);
  ReadSources(f, l, t, w, h, shift, light);

  const int32_t reach = std::max({light.reach[0], light.reach[1], light.reach[2]});
  const bool vertical = directions & (kGlowUp | kGlowDown), horizontal = directions & (kGlowLeft | kGlowRight);
  if (reach > 0 && (vertical || horizontal)) {
    const auto& clip = f.WriteClip();
    // Columns of the rectangle that may be written.
    const int64_t clipLo = int64_t{clip[0]} - x, clipHi = int64_t{clip[2]} - x;
    std::optional<glow::SpreadLight> spread;
    if (glow::SpreadingIsCheaper(light, directions)) spread.emplace(light, directions);
    const int32_t lw = w + 2 * kReach + kLanes;
    std::vector<uint8_t> sums(spread ? 0 : 3 * static_cast<size_t>(lw));
    uint8_t* const rows[3] = {sums.data(), sums.data() + lw, sums.data() + 2 * static_cast<size_t>(lw)};
    const int32_t first = (directions & kGlowUp) ? -reach : 0, last = (directions & kGlowDown) ? h + reach : h;
    for (int32_t v = first; v < last; ++v) {
      const int64_t dy = int64_t{y} + v;
      if (dy < clip[1] || dy >= clip[3]) continue;
      // The lit columns of this row: the rectangle's from above and below,
      // and beyond its sides along its own rows.
      const bool inside = v >= 0 && v < h;
      int64_t lo = vertical ? 0 : w, hi = vertical ? w : 0;
      if (inside && (directions & kGlowLeft)) lo = -reach, hi = std::max<int64_t>(hi, w);
      if (inside && (directions & kGlowRight)) lo = std::min<int64_t>(lo, 0), hi = w + reach;
      lo = std::max(lo, clipLo);
      hi = std::min(hi, clipHi);
      if (lo >= hi) continue;
      uint16_t* d = f.dst.Row(static_cast<int32_t>(dy)) + x + lo;
      const auto n = static_cast<int32_t>(hi - lo);
      if (spread) {
        AddLight(d, spread->Row(0, v) + lo, spread->Row(1, v) + lo, spread->Row(2, v) + lo, n);
      } else {
        glow::GatherRow(light, directions, v, static_cast<int32_t>(lo), static_cast<int32_t>(hi), rows);
        const size_t at = static_cast<size_t>(kReach + lo);
        AddLight(d, rows[0] + at, rows[1] + at, rows[2] + at, n);
      }
    }
  }

  CopyArea area{};
  if (drawSource && ClipCopy(f.WriteClip(), x, y, l, t, r, b, area)) {
    const blend::Box box{area.x, area.y, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         area.left - l, area.top - t, w, h};
    blend::EachPixel(f, box, [](uint16_t s, uint16_t) { return s; });
  }
  f.Finish();
  return 1;
}

}  // namespace ktDraw
