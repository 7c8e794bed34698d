// The glow: light spreading from every opaque source pixel in the chosen
// directions, fading by one level per pixel, added to the back buffer.
#include <algorithm>
#include <vector>

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/blend_state.h"
#include "draw/lookup_tables.h"

namespace ktDraw {
namespace {

using blend::Frame;
using blend::Needs;

constexpr int32_t kReach = 31;  // pixels light can travel
constexpr int kNoiseEntries = 10000;

// Three levels in one word, 16 bits each: red, green, blue.
constexpr uint64_t kLane = 0xFFFF;
constexpr uint64_t Lane(uint64_t word, int c) { return (word >> (16 * c)) & kLane; }

// The light along one line, from the sources passed so far. A source of light
// A adds A, A − 1, ... 1 at the next A positions: a ramp. The sum of the
// running ramps falls by their number at each step, and a ramp leaves when it
// has given its last 1. All three levels run at once, one per lane.
struct Ray {
  uint64_t total = 0;  // the light at the current position
  uint64_t slope = 0;  // the running ramps
  uint64_t ends[32] = {};  // ramps giving their last 1 at position k, at k mod 32

  // The light at position k; then the source at k, of light a, joins.
  uint64_t Step(uint32_t k, uint64_t a) {
    const uint64_t here = total;
    total -= slope;
    slope -= ends[k & 31];
    ends[k & 31] = 0;
    if (a != 0) {
      total += a;
      for (int c = 0; c < 3; ++c)
        if (const uint64_t level = Lane(a, c); level != 0) {
          slope += uint64_t{1} << (16 * c);
          ends[(k + level) & 31] += uint64_t{1} << (16 * c);
        }
    }
    return here;
  }
};

}  // namespace

int PutGlow(int32_t x, int32_t y, int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue, int32_t directions,
            int32_t drawSource, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  Frame f(id);
  if (int status = blend::Open(f, Needs::Tables, l, t, r, b); status >= 0) return status;
  const int32_t w = r - l, h = b - t;
  const int32_t shift[3] = {blend::ClampInt(shiftRed, 0, 31), blend::ClampInt(shiftGreen, 0, 31),
                            blend::ClampInt(shiftBlue, 0, 31)};

  // The light of every source pixel, lowered by the noise at the running position.
  std::vector<uint64_t> source(static_cast<size_t>(w) * h, 0);
  int32_t& position = blend::CurrentState().glowPosition;
  for (int32_t v = 0; v < h; ++v) {
    const uint16_t* s = f.src.Row(t + v) + l;
    for (int32_t u = 0; u < w; ++u) {
      if (s[u] == 0) continue;
      const int32_t noise = NoiseTable[position];
      position = position + 1 == kNoiseEntries ? 0 : position + 1;
      const uint8_t* c = ComponentTable[s[u]];
      uint64_t a = 0;
      for (int k = 0; k < 3; ++k) a |= static_cast<uint64_t>(std::max((c[k] >> shift[k]) - noise, 0)) << (16 * k);
      source[static_cast<size_t>(v) * w + u] = a;
    }
  }

  // The light reaching every pixel of the rectangle widened by the reach.
  const int32_t lw = w + 2 * kReach, lh = h + 2 * kReach;
  std::vector<uint64_t> light(static_cast<size_t>(lw) * lh, 0);
  auto lit = [&](int32_t u, int32_t v) -> uint64_t& {
    return light[static_cast<size_t>(v + kReach) * lw + (u + kReach)];
  };
  auto from = [&](int32_t u, int32_t v) { return source[static_cast<size_t>(v) * w + u]; };
  const uint32_t along = static_cast<uint32_t>(w + kReach), down = static_cast<uint32_t>(h + kReach);
  if (directions & (kGlowLeft | kGlowRight))
    for (int32_t v = 0; v < h; ++v) {
      if (directions & kGlowRight) {
        Ray ray;
        for (uint32_t k = 0; k < along; ++k) {
          const int32_t u = static_cast<int32_t>(k);
          lit(u, v) += ray.Step(k, u < w ? from(u, v) : 0);
        }
      }
      if (directions & kGlowLeft) {
        Ray ray;
        for (uint32_t k = 0; k < along; ++k) {
          const int32_t u = w - 1 - static_cast<int32_t>(k);
          lit(u, v) += ray.Step(k, u >= 0 ? from(u, v) : 0);
        }
      }
    }
  for (int32_t flag : {kGlowDown, kGlowUp}) {
    if (!(directions & flag)) continue;
    std::vector<Ray> rays(static_cast<size_t>(w));
    for (uint32_t k = 0; k < down; ++k) {
      const int32_t v = flag == kGlowDown ? static_cast<int32_t>(k) : h - 1 - static_cast<int32_t>(k);
      const bool inside = v >= 0 && v < h;
      for (int32_t u = 0; u < w; ++u) lit(u, v) += rays[static_cast<size_t>(u)].Step(k, inside ? from(u, v) : 0);
    }
  }

  // Added to the back buffer, saturating, wherever it may be written.
  for (int32_t v = -kReach; v < h + kReach; ++v) {
    const int64_t dy = int64_t{y} + v;
    for (int32_t u = -kReach; u < w + kReach; ++u) {
      const uint64_t a = lit(u, v);
      const int64_t dx = int64_t{x} + u;
      if (a == 0 || !f.Writable(dx, dy)) continue;
      uint16_t& d = f.dst.At(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
      const uint8_t* c = ComponentTable[d];
      uint32_t out = 0;
      for (int k = 0; k < 3; ++k)
        out |= AddSubTable[k][std::min<uint64_t>(Lane(a, k), 31) * 32 + c[k]];
      d = static_cast<uint16_t>(out);
    }
  }

  if (drawSource) {
    CopyArea area{};
    if (ClipCopy(f.WriteClip(), x, y, l, t, r, b, area))
      for (int32_t row = 0; row < area.bottom - area.top; ++row) {
        const uint16_t* s = f.src.Row(area.top + row);
        uint16_t* d = f.dst.Row(area.y + row);
        for (int32_t i = 0; i < area.right - area.left; ++i)
          if (const uint16_t p = s[area.left + i]; p != 0) d[area.x + i] = p;
      }
  }
  f.Finish();
  return 1;
}

}  // namespace ktDraw
