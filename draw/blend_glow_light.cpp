#include "draw/blend_glow_light.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/blend.h"

namespace ktDraw::glow {
namespace {

// Sixteen bytes of light; sums hold at 255.
#if defined(__SSE2__)
class Bytes16 {
 public:
  Bytes16() = default;
  static Bytes16 Zero() { return Bytes16(_mm_setzero_si128()); }
  static Bytes16 Splat(uint8_t b) { return Bytes16(_mm_set1_epi8(static_cast<char>(b))); }
  static Bytes16 Load(const uint8_t* p) { return Bytes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
  void Store(uint8_t* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v_); }
  void Add(Bytes16 a) { v_ = _mm_adds_epu8(v_, a.v_); }
  // Adds a ⊖ c.
  void AddFaded(Bytes16 a, Bytes16 c) { v_ = _mm_adds_epu8(v_, _mm_subs_epu8(a.v_, c.v_)); }
  // Every byte 31 or more: more light changes nothing.
  bool Full() const {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(_mm_set1_epi8(31), v_), _mm_setzero_si128())) == 0xFFFF;
  }

 private:
  explicit Bytes16(__m128i v) : v_(v) {}
  __m128i v_;
};
#else
class Bytes16 {
 public:
  static Bytes16 Zero() { return Splat(0); }
  static Bytes16 Splat(uint8_t b) {
    Bytes16 r;
    std::fill(r.v_, r.v_ + kLanes, b);
    return r;
  }
  static Bytes16 Load(const uint8_t* p) {
    Bytes16 r;
    std::copy(p, p + kLanes, r.v_);
    return r;
  }
  void Store(uint8_t* p) const { std::copy(v_, v_ + kLanes, p); }
  void Add(const Bytes16& a) { AddFaded(a, Zero()); }
  void AddFaded(const Bytes16& a, const Bytes16& c) {
    for (int i = 0; i < kLanes; ++i) {
      const int faded = a.v_[i] > c.v_[i] ? a.v_[i] - c.v_[i] : 0;
      v_[i] = static_cast<uint8_t>(std::min(v_[i] + faded, 255));
    }
  }
  bool Full() const {
    return std::all_of(v_, v_ + kLanes, [](uint8_t b) { return b >= 31; });
  }

 private:
  uint8_t v_[kLanes];
};
#endif

// What the light loses on its way: fade[k] holds k − 1 in every byte.
struct Fades {
  Bytes16 fade[kReach + 1];
  Fades() {
    for (int32_t k = 0; k <= kReach; ++k) fade[k] = Bytes16::Splat(static_cast<uint8_t>(k > 0 ? k - 1 : 0));
  }
};

// One direction's line of light from a source of light a, a − 1, ... 1, as
// 2 kLanes bytes: going right from the column after the source, going left
// ending at the column before it.
struct Lines {
  alignas(16) uint8_t right[kReach + 1][2 * kLanes];
  alignas(16) uint8_t left[kReach + 1][2 * kLanes];
  Lines() {
    for (int a = 0; a <= kReach; ++a)
      for (int j = 0; j < 2 * kLanes; ++j) {
        right[a][j] = static_cast<uint8_t>(std::max(a - j, 0));
        left[a][j] = static_cast<uint8_t>(std::max(a - (2 * kLanes - 1 - j), 0));
      }
  }
};

void AddLine(uint8_t* at, const uint8_t* line) {
  for (int half = 0; half < 2; ++half) {
    Bytes16 sum = Bytes16::Load(at + half * kLanes);
    sum.Add(Bytes16::Load(line + half * kLanes));
    sum.Store(at + half * kLanes);
  }
}

void AddDown(uint8_t* at, ptrdiff_t step, int32_t a) {
  for (int32_t k = 1; k <= a; ++k) {
    at += step;
    *at = static_cast<uint8_t>(std::min(*at + a + 1 - k, 255));
  }
}

}  // namespace

SourceLight::SourceLight(int32_t w, int32_t h)
    : w_(w), h_(h), stride_(w + 2 * kPad), bytes_(3 * static_cast<size_t>(h) * static_cast<size_t>(stride_), 0) {}

bool SpreadingIsCheaper(const SourceLight& light, int32_t directions) {
  const uint64_t vertical = ((directions & kGlowUp) != 0) + ((directions & kGlowDown) != 0);
  const uint64_t horizontal = ((directions & kGlowLeft) != 0) + ((directions & kGlowRight) != 0);
  const uint64_t reach = static_cast<uint64_t>(std::max({light.reach[0], light.reach[1], light.reach[2]}));
  const uint64_t rows = static_cast<uint64_t>(light.Height()) + 2 * reach;
  const uint64_t columns = static_cast<uint64_t>(light.Width()) + 2 * reach;
  // Rough counts of operations: a step of a vertical line, a horizontal line
  // and the planes to clear; a group of sums per source row gathered.
  const uint64_t spreading = 4 * (light.total[0] + light.total[1] + light.total[2]) * vertical +
                             24 * light.lit * horizontal + rows * columns * 3 / kLanes;
  const uint64_t reaches = static_cast<uint64_t>(light.reach[0] + light.reach[1] + light.reach[2]);
  const uint64_t gathering = 3 * rows * ((columns + kLanes - 1) / kLanes) * reaches * (vertical + horizontal);
  return spreading < gathering;
}

void GatherRow(const SourceLight& light, int32_t directions, int32_t v, int32_t lo, int32_t hi,
               uint8_t* const (&sums)[3]) {
  static const Fades fades;
  const Bytes16* fade = fades.fade;
  const int32_t h = light.Height();
  const bool inside = v >= 0 && v < h;
  const bool right = inside && (directions & kGlowRight), left = inside && (directions & kGlowLeft);
  const ptrdiff_t stride = light.Stride();
  for (int c = 0; c < 3; ++c) {
    const int32_t reach = light.reach[c];
    // Down from k rows up (v − k within the rectangle), up from k rows down.
    const int32_t downFirst = std::max(1, v - h + 1), downLast = (directions & kGlowDown) ? std::min(reach, v) : 0;
    const int32_t upFirst = std::max(1, -v), upLast = (directions & kGlowUp) ? std::min(reach, h - 1 - v) : 0;
    const int32_t alongRow = right || left ? reach : 0;
    // The nearest sources first, so that most sums are full after a few.
    const int32_t none = kReach + 1;
    const int32_t first = std::min({downLast >= downFirst ? downFirst : none, upLast >= upFirst ? upFirst : none,
                                    alongRow > 0 ? 1 : none});
    const int32_t last = std::max({downLast, upLast, alongRow});
    // Row v's column i, also for a row above or below the rectangle, is read
    // at base + rowAt + i.
    const uint8_t* base = light.Row(c, 0);
    const ptrdiff_t rowAt = v * stride;
    for (int32_t i = lo; i < hi; i += kLanes) {
      Bytes16 sum = Bytes16::Zero();
      for (int32_t k = first; k <= last; ++k) {
        if (k >= downFirst && k <= downLast) sum.AddFaded(Bytes16::Load(base + (rowAt - k * stride + i)), fade[k]);
        if (k >= upFirst && k <= upLast) sum.AddFaded(Bytes16::Load(base + (rowAt + k * stride + i)), fade[k]);
        if (k <= alongRow) {
          if (right) sum.AddFaded(Bytes16::Load(base + (rowAt + i - k)), fade[k]);
          if (left) sum.AddFaded(Bytes16::Load(base + (rowAt + i + k)), fade[k]);
        }
        if (sum.Full()) break;
      }
      sum.Store(sums[c] + kReach + i);
    }
  }
}

SpreadLight::SpreadLight(const SourceLight& light, int32_t directions)
    : rows_(light.Height() + 2 * kReach),
      stride_(light.Width() + 2 * kReach + 2 * kSlack),
      bytes_(3 * static_cast<size_t>(rows_) * static_cast<size_t>(stride_), 0) {
  static const Lines lines;
  for (int c = 0; c < 3; ++c)
    for (int32_t v = 0; v < light.Height(); ++v) {
      const uint8_t* s = light.Row(c, v);
      for (int32_t u = 0; u < light.Width(); ++u) {
        const int32_t a = s[u];
        if (a == 0) continue;
        if (directions & kGlowRight) AddLine(At(c, v, u + 1), lines.right[a]);
        if (directions & kGlowLeft) AddLine(At(c, v, u - 2 * kLanes), lines.left[a]);
        if (directions & kGlowDown) AddDown(At(c, v, u), stride_, a);
        if (directions & kGlowUp) AddDown(At(c, v, u), -stride_, a);
      }
    }
}

}  // namespace ktDraw::glow
