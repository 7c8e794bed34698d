// The blending blits that read around a pixel: edge smoothing, the box blur
// and the displacement map.
#include <algorithm>
#include <vector>

#include "draw/blend.h"
#include "draw/blend_frame.h"
#include "draw/display.h"
#include "draw/lookup_tables.h"
#include "draw/records.h"

namespace ktDraw {
namespace {

using blend::Box;
using blend::Frame;
using blend::Needs;

// (sum × kReciprocal[n]) >> 16 is sum / n for every sum of up to five levels.
constexpr uint32_t kReciprocal[6] = {0, 65536, 32768, 21846, 16384, 13108};

// Exact division of sums of up to 31 × count by count, through one multiply
// where the rounded-up reciprocal is exact (31 × count² below 2^40).
class Divider {
 public:
  explicit Divider(uint32_t count)
      : count_(count), exact_(count <= kExactUpTo), reciprocal_(((1ull << 40) + count - 1) / count) {}
  uint32_t operator()(uint32_t sum) const {
    return exact_ ? static_cast<uint32_t>((uint64_t{sum} * reciprocal_) >> 40) : sum / count_;
  }

 private:
  static constexpr uint32_t kExactUpTo = 150000;  // 31 × 150000² < 2^40
  uint32_t count_;
  bool exact_;
  uint64_t reciprocal_;
};

}  // namespace

int PutSmooth(int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [](const Frame& f, const Box& box) {
    for (int32_t row = 0; row < box.h; ++row) {
      const int32_t v = box.v0 + row, sy = box.sy + row, dy = box.y + row;
      const uint16_t* s = f.src.Row(sy);
      const uint16_t* above = v > 0 ? f.src.Row(sy - 1) : nullptr;
      const uint16_t* below = v + 1 < box.height ? f.src.Row(sy + 1) : nullptr;
      uint16_t* d = f.dst.Row(dy);
      for (int32_t i = 0; i < box.w; ++i) {
        const int32_t u = box.u0 + i, sx = box.sx + i, dx = box.x + i;
        const uint16_t p = s[sx];
        if (p == 0) continue;
        // The transparent neighbours inside the rectangle, as destination places.
        const int32_t around[4][3] = {{u > 0 && s[sx - 1] == 0, dx - 1, dy},
                                      {u + 1 < box.width && s[sx + 1] == 0, dx + 1, dy},
                                      {above && above[sx] == 0, dx, dy - 1},
                                      {below && below[sx] == 0, dx, dy + 1}};
        if (!(around[0][0] | around[1][0] | around[2][0] | around[3][0])) {
          d[dx] = p;
          continue;
        }
        const uint8_t* c = TablesRecord.ComponentTable[p];
        uint32_t sr = c[0], sg = c[1], sb = c[2], n = 1;
        for (const auto& a : around) {
          if (!a[0] || !f.dst.Contains(a[1], a[2])) continue;
          const uint8_t* e = TablesRecord.ComponentTable[f.dst.At(a[1], a[2])];
          sr += e[0];
          sg += e[1];
          sb += e[2];
          ++n;
        }
        const uint32_t k = kReciprocal[n];
        d[dx] = PixelOfLevels((sr * k) >> 16, (sg * k) >> 16, (sb * k) >> 16);
      }
    }
  });
}

int PutBlur(int32_t x, int32_t y, int32_t size, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (size < 1) return 0;
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [size](const Frame& f, const Box& box) {
    const int32_t n = std::min({size, box.width, box.height});
    const int32_t left = box.sx - box.u0, top = box.sy - box.v0;
    // Blocks start at columns min(u, width − n): the columns c0 .. c1 − 1 of
    // the rectangle hold every block the drawn columns need.
    const int32_t c0 = std::min(box.u0, box.width - n);
    const int32_t c1 = std::min(box.u0 + box.w - 1, box.width - n) + n;
    const int32_t span = c1 - c0;
    // Per component and column of c0 .. c1 − 1, the level sums of the rows of
    // the current block; then their running sums along the row.
    const size_t columns = static_cast<size_t>(span);
    std::vector<uint32_t> sums(3 * columns, 0), running(3 * (columns + 1), 0);
    uint32_t* sum[3] = {&sums[0], &sums[columns], &sums[2 * columns]};
    uint32_t* run[3] = {&running[0], &running[columns + 1], &running[2 * (columns + 1)]};
    auto sourceRow = [&](int32_t v) { return f.src.Row(top + v) + left + c0; };
    int32_t blockTop = std::min(box.v0, box.height - n);
    for (int32_t k = 0; k < n; ++k) {
      const uint16_t* s = sourceRow(blockTop + k);
      for (int32_t i = 0; i < span; ++i)
        for (int c = 0; c < 3; ++c) sum[c][i] += TablesRecord.ComponentTable[s[i]][c];
    }
    const Divider divide(static_cast<uint32_t>(n) * static_cast<uint32_t>(n));
    const uint32_t r5 = DisplayRecord.PixelFormat.red.shift5, g5 = DisplayRecord.PixelFormat.green.shift5,
                   b5 = DisplayRecord.PixelFormat.blue.shift5;
    for (int32_t row = 0; row < box.h; ++row) {
      const int32_t v = box.v0 + row;
      // The block moves down a row: the row it leaves out, the row it takes in.
      for (const int32_t want = std::min(v, box.height - n); blockTop < want; ++blockTop) {
        const uint16_t *out = sourceRow(blockTop), *in = sourceRow(blockTop + n);
        for (int32_t i = 0; i < span; ++i) {
          const uint8_t *o = TablesRecord.ComponentTable[out[i]], *e = TablesRecord.ComponentTable[in[i]];
          for (int c = 0; c < 3; ++c) sum[c][i] += static_cast<uint32_t>(e[c]) - o[c];
        }
      }
      for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < span; ++i) run[c][i + 1] = run[c][i] + sum[c][i];
      const uint16_t* s = f.src.Row(top + v) + left;
      uint16_t* d = f.dst.Row(box.y + row) + box.x;
      for (int32_t i = 0; i < box.w; ++i) {
        const int32_t u = box.u0 + i;
        if (s[u] == 0) continue;
        const int32_t from = std::min(u, box.width - n) - c0, to = from + n;
        d[i] = static_cast<uint16_t>((divide(run[0][to] - run[0][from]) << r5) |
                                     (divide(run[1][to] - run[1][from]) << g5) |
                                     (divide(run[2][to] - run[2][from]) << b5));
      }
    }
  });
}

int PutDisplace(int32_t x, int32_t y, float strength, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b) {
  return blend::Run(Needs::Tables, x, y, id, l, t, r, b, [strength](const Frame& f, const Box& box) {
    const float a = blend::ClampFloat(strength, 0.0f, 1.0f);
    const auto lift = static_cast<int32_t>(blend::TruncClamped(31.0f - a * 31.0f, 0, 31));
    for (int32_t row = 0; row < box.h; ++row) {
      const int32_t v = box.v0 + row, dy = box.y + row;
      const uint16_t* s = f.src.Row(box.sy + row) + box.sx;
      uint16_t* d = f.dst.Row(dy) + box.x;
      for (int32_t i = 0; i < box.w; ++i) {
        if (s[i] == 0) continue;
        const int32_t k = TablesRecord.ComponentTable[s[i]][0] - lift;
        if (k <= 0 || v + k >= box.height || dy + k >= f.dst.Height()) continue;
        d[i] = f.dst.Row(dy + k)[box.x + i];
      }
    }
  });
}

}  // namespace ktDraw
