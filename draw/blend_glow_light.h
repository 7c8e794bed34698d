// The light of the glow, summed. With a ⊖ b the subtraction held at 0, a
// source of light A gives the pixel k away A ⊖ (k − 1): A, A − 1, ... 1, then
// nothing. Only the sum held at 31 is ever used, so sums are kept in bytes
// that hold at 255, and there are two ways to take them:
// - gathering: a pixel's light from one direction is the sum over k of (the
//   source light k pixels back) ⊖ (k − 1), taken sixteen pixels at a time,
//   nearest sources first, and no further than the brightest reaches or once
//   all sixteen sums are full; cheap where sources are many;
// - spreading: each source adds its fading line of light in each direction to
//   planes over the lit area; cheap where sources are few or dim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ktDraw::glow {

constexpr int32_t kReach = 31;  // pixels light can travel
constexpr int32_t kLanes = 16;  // bytes summed at once

// The light of every source pixel of a w x h rectangle, one byte per
// component in three planes, each row with zero columns on either side.
class SourceLight {
 public:
  // Zero columns each side: gathering reads kReach columns beyond the lit
  // columns, which reach kReach beyond the rectangle, in groups of kLanes.
  static constexpr int32_t kPad = 2 * kReach + kLanes + 2;

  SourceLight(int32_t w, int32_t h);
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }
  ptrdiff_t Stride() const { return stride_; }
  // Column u of row v is Row(c, v)[u], for u in −kPad .. w + kPad − 1.
  uint8_t* Row(int c, int32_t v) {
    return bytes_.data() + (static_cast<size_t>(c) * h_ + static_cast<size_t>(v)) * stride_ + kPad;
  }
  const uint8_t* Row(int c, int32_t v) const { return const_cast<SourceLight*>(this)->Row(c, v); }

  int32_t reach[3] = {0, 0, 0};  // the brightest light of each component
  uint64_t total[3] = {0, 0, 0};  // the sum of each component's light
  uint64_t lit = 0;               // opaque source pixels

 private:
  int32_t w_, h_;
  ptrdiff_t stride_;
  std::vector<uint8_t> bytes_;
};

// Whether spreading costs less than gathering for this light and these
// directions (kGlowUp ... of blend.h).
bool SpreadingIsCheaper(const SourceLight& light, int32_t directions);

// Gathering: the light of output row v (−kReach .. h + kReach − 1 of the
// rectangle) over columns lo .. hi − 1 (within −kReach .. w + kReach) into
// sums[c][kReach + column]; sums rows hold w + 2 kReach + kLanes bytes.
void GatherRow(const SourceLight& light, int32_t directions, int32_t v, int32_t lo, int32_t hi,
               uint8_t* const (&sums)[3]);

// Spreading: the light of every output pixel, worked out once.
class SpreadLight {
 public:
  SpreadLight(const SourceLight& light, int32_t directions);
  // The light of component c at column i of output row v is Row(c, v)[i],
  // for v in −kReach .. h + kReach − 1 and i in −kReach .. w + kReach − 1.
  const uint8_t* Row(int c, int32_t v) const {
    return bytes_.data() + (static_cast<size_t>(c) * rows_ + static_cast<size_t>(v + kReach)) * stride_ + kSlack +
           kReach;
  }

 private:
  static constexpr int32_t kSlack = kLanes;  // columns each side that whole lines of light may cross
  uint8_t* At(int c, int32_t v, int32_t i) { return const_cast<uint8_t*>(Row(c, v)) + i; }

  int32_t rows_;
  ptrdiff_t stride_;
  std::vector<uint8_t> bytes_;
};

}  // namespace ktDraw::glow
