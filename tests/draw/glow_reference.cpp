// The glow as it was first written (second differences and running sums,
// the three levels in the lanes of a 64-bit word), kept as the reference that
// the glow's faster form must match pixel for pixel. It advances `position`
// as PutGlow advances the glow's running NoiseTable position.
#include <algorithm>
#include <vector>

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/lookup_tables.h"
#include "tests/draw/glow_reference.h"

namespace glowreference {
namespace {

using namespace ktDraw;
using blend::Frame;
using blend::Needs;

constexpr int32_t kReach = 31;  // pixels light can travel
constexpr int kNoiseEntries = 10000;
constexpr int kRing = 64;  // positions of marks kept ahead: more than kReach + 2
constexpr uint64_t kLow = 0xFFFF, kMiddle = kLow << 16, kHigh = kLow << 32;

inline uint64_t Lane(uint64_t word, int c) { return (word >> (16 * c)) & kLow; }

// 1 in each lane of a light word that is not 0 (lanes hold 0..31).
inline uint64_t Ones(uint64_t a) { return ((a + 0x001F001F001Full) >> 5) & 0x000100010001ull; }

// Each lane held to 31 (lanes hold up to 4 × 496).
inline uint64_t Saturated(uint64_t a) {
  const uint64_t over = ((a + 0x7FE07FE07FE0ull) >> 15) & 0x000100010001ull;  // lanes of 32 and more
  const uint64_t mask = over * kLow;
  return (a & ~mask) | (0x001F001F001Full & mask);
}

// The running sums of one line at one position: the marks there come from
// the sources one and two positions before and from the ring.
struct Sums {
  uint64_t once = 0, twice = 0, before = 0, twoBefore = 0;
  // The light at this position; then the source a here joins.
  uint64_t Step(uint64_t ends, uint64_t a) {
    once += before - twoBefore - Ones(twoBefore) + ends;
    twice += once;
    twoBefore = before;
    before = a;
    return twice;
  }
};

// Adds the end marks of a source of light a at position p, lane by lane at
// p + 2 + its light; at(q) gives the mark word of position q (a lane without
// light adds 0).
template <typename At>
inline void MarkEnds(At&& at, int64_t p, uint64_t a) {
  const uint64_t ones = Ones(a);
  at(p + 2 + static_cast<int64_t>(a & kLow)) += ones & kLow;
  at(p + 2 + static_cast<int64_t>((a >> 16) & kLow)) += ones & kMiddle;
  at(p + 2 + static_cast<int64_t>(a >> 32)) += ones & kHigh;
}

// The light of one row along it, rightward (the source of column u at
// position kReach + u) and leftward, as flagged, added to out[0 .. w + 2
// kReach). Both directions run in one loop: two independent chains of sums.
void RowLight(const uint64_t* sources, int32_t w, bool rightward, bool leftward, uint64_t* out) {
  const int32_t n = w + 2 * kReach;
  uint64_t rightEnds[kRing] = {}, leftEnds[kRing] = {};
  auto right = [&rightEnds](int64_t q) -> uint64_t& { return rightEnds[q & (kRing - 1)]; };
  auto left = [&leftEnds](int64_t q) -> uint64_t& { return leftEnds[q & (kRing - 1)]; };
  const uint64_t rightOn = rightward ? ~uint64_t{0} : 0, leftOn = leftward ? ~uint64_t{0} : 0;
  Sums toRight, toLeft;
  // No light reaches the positions up to the first source; past the last
  // source the light only fades.
  for (int32_t q = kReach; q < n; ++q) {
    const int32_t u = q - kReach;
    const uint64_t a = u < w ? sources[u] & rightOn : 0, b = u < w ? sources[w - 1 - u] & leftOn : 0;
    uint64_t &r = right(q), &l = left(q);
    out[q] += toRight.Step(r, a);
    out[n - 1 - q] += toLeft.Step(l, b);
    r = l = 0;
    if (a != 0) MarkEnds(right, q, a);
    if (b != 0) MarkEnds(left, q, b);
  }
}

// One direction along columns: rows are fed one by one in the direction's
// order, and each step gives the light of that row's position from the rows
// before it. The running sums are kept per column, side by side, so that a
// step runs over whole rows.
class ColumnSweep {
 public:
  explicit ColumnSweep(int32_t w)
      : w_(w), ends_(static_cast<size_t>(kRing) * w, 0), sums_(4 * static_cast<size_t>(w), 0) {}

  // Adds the light at position k to out[0 .. w); the sources at k (null for
  // none) then join.
  void Step(int64_t k, const uint64_t* sources, uint64_t* out) {
    uint64_t* ends = &ends_[static_cast<size_t>(k & (kRing - 1)) * w_];
    uint64_t* once = sums_.data();
    uint64_t* twice = once + w_;
    uint64_t* before = twice + w_;
    uint64_t* twoBefore = before + w_;
    for (int32_t u = 0; u < w_; ++u) {
      once[u] += before[u] - twoBefore[u] - Ones(twoBefore[u]) + ends[u];
      twice[u] += once[u];
      out[u] += twice[u];
      ends[u] = 0;
      twoBefore[u] = before[u];
      before[u] = sources ? sources[u] : 0;
    }
    if (!sources) return;
    for (int32_t u = 0; u < w_; ++u)
      if (sources[u] != 0)
        MarkEnds([&](int64_t q) -> uint64_t& { return ends_[static_cast<size_t>(q & (kRing - 1)) * w_ + u]; }, k,
                 sources[u]);
  }

 private:
  int32_t w_;
  std::vector<uint64_t> ends_;  // kRing rows of w columns
  std::vector<uint64_t> sums_;  // once, twice, before, twoBefore: w columns each
};

}  // namespace

int PutGlow(int32_t& position, int32_t x, int32_t y, int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue,
            int32_t directions, int32_t drawSource, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  using namespace ktDraw;
  Frame f(id);
  if (int status = blend::Open(f, Needs::Tables, l, t, r, b); status >= 0) return status;
  const int32_t w = r - l, h = b - t, lw = w + 2 * kReach;
  const int32_t shift[3] = {blend::ClampInt(shiftRed, 0, 31), blend::ClampInt(shiftGreen, 0, 31),
                            blend::ClampInt(shiftBlue, 0, 31)};

  // The light of every source pixel, the noise taken in order over the whole
  // rectangle from the running position: per component, noise value (0..2)
  // and level, the light word's lane.
  uint64_t lit[3][3][32];
  for (int c = 0; c < 3; ++c)
    for (int noise = 0; noise < 3; ++noise)
      for (int level = 0; level < 32; ++level)
        lit[c][noise][level] = static_cast<uint64_t>(std::max((level >> shift[c]) - noise, 0)) << (16 * c);
  std::vector<uint64_t> sources(static_cast<size_t>(w) * h);
  for (int32_t v = 0; v < h; ++v) {
    const uint16_t* s = f.src.Row(t + v) + l;
    uint64_t* out = &sources[static_cast<size_t>(v) * w];
    for (int32_t u = 0; u < w; ++u) {
      if (s[u] == 0) {
        out[u] = 0;
        continue;
      }
      const int32_t noise = std::min<int32_t>(Tables.NoiseTable[position], 2);
      position = position + 1 == kNoiseEntries ? 0 : position + 1;
      const uint8_t* c = Tables.ComponentTable[s[u]];
      out[u] = lit[0][noise][c[0]] | lit[1][noise][c[1]] | lit[2][noise][c[2]];
    }
  }
  auto row = [&](int32_t v) { return &sources[static_cast<size_t>(v) * w]; };

  // Light going up, gathered from the bottom, for the rows above each source
  // row: rows −kReach .. h − 1 of the rectangle's columns.
  std::vector<uint64_t> up;
  if (directions & kGlowUp) {
    up.assign(static_cast<size_t>(h + kReach) * w, 0);
    ColumnSweep sweep(w);
    for (int32_t v = h - 1; v >= -kReach; --v)
      sweep.Step(h - 1 - v, v >= 0 ? row(v) : nullptr, &up[static_cast<size_t>(v + kReach) * w]);
  }

  // Then from the top: light going down, along the row, and the light from
  // below, added row by row to the back buffer where it may be written.
  const auto& clip = f.WriteClip();
  const int64_t left = int64_t{x} - kReach;
  const int32_t c0 = static_cast<int32_t>(std::clamp<int64_t>(clip[0] - left, 0, lw));
  const int32_t c1 = static_cast<int32_t>(std::clamp<int64_t>(clip[2] - left, 0, lw));
  std::vector<uint64_t> light(static_cast<size_t>(lw));
  ColumnSweep down(w);
  for (int32_t v = -kReach; v < h + kReach; ++v) {
    std::fill(light.begin(), light.end(), 0);
    const bool inside = v >= 0 && v < h;
    if (directions & kGlowDown) down.Step(v + kReach, inside ? row(v) : nullptr, &light[kReach]);
    if ((directions & kGlowUp) && v < h) {
      const uint64_t* from = &up[static_cast<size_t>(v + kReach) * w];
      for (int32_t u = 0; u < w; ++u) light[static_cast<size_t>(kReach + u)] += from[u];
    }
    if (inside && (directions & (kGlowRight | kGlowLeft)))
      RowLight(row(v), w, directions & kGlowRight, directions & kGlowLeft, light.data());
    const int64_t dy = int64_t{y} + v;
    if (dy < clip[1] || dy >= clip[3]) continue;
    uint16_t* d = f.dst.Row(static_cast<int32_t>(dy));
    for (int32_t i = c0; i < c1; ++i) {
      const uint64_t a = light[static_cast<size_t>(i)];
      if (a == 0) continue;
      uint16_t& p = d[left + i];
      const uint8_t* c = Tables.ComponentTable[p];
      const uint64_t sat = Saturated(a);
      p = static_cast<uint16_t>(Tables.AddSubTable[0][Lane(sat, 0) * 32 + c[0]] |
                                Tables.AddSubTable[1][Lane(sat, 1) * 32 + c[1]] |
                                Tables.AddSubTable[2][Lane(sat, 2) * 32 + c[2]]);
    }
  }

  if (drawSource) {
    CopyArea area{};
    if (ClipCopy(f.WriteClip(), x, y, l, t, r, b, area))
      for (int32_t i = 0; i < area.bottom - area.top; ++i) {
        const uint16_t* s = f.src.Row(area.top + i) + area.left;
        uint16_t* d = f.dst.Row(area.y + i) + area.x;
        for (int32_t u = 0; u < area.right - area.left; ++u)
          if (s[u] != 0) d[u] = s[u];
      }
  }
  f.Finish();
  return 1;
}

}  // namespace glowreference
