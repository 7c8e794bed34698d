// A model of the shared generator for the game tests: it predicts the draws
// from a state, and finds states whose coming draws have chosen values.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

namespace gametest {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

// The multiplier's inverse modulo 2^32 (Newton's iteration doubles the
// correct low bits each round).
constexpr uint32_t InverseMultiplier() {
  uint32_t inv = kMultiplier;
  for (int i = 0; i < 5; ++i) inv *= 2u - kMultiplier * inv;
  return inv;
}
static_assert(kMultiplier * InverseMultiplier() == 1u);

struct RandomModel {
  uint32_t state;
  int Next() {
    state = state * kMultiplier + kIncrement;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

inline uint32_t StepBack(uint32_t state) { return (state - kIncrement) * InverseMultiplier(); }
inline uint32_t StepForward(uint32_t state, int draws) {
  RandomModel m{state};
  for (int i = 0; i < draws; ++i) m.Next();
  return m.state;
}

using Draws = std::array<int, 8>;  // draws 1 to 8 at index 0 to 7

inline Draws Predict(uint32_t state) {
  RandomModel m{state};
  Draws d{};
  for (int& v : d) v = m.Next();
  return d;
}

// A state whose draw number `index` (1-based) gives `value` and whose first
// eight draws satisfy `also`.
inline uint32_t StateWhere(int index, int value, const std::function<bool(const Draws&)>& also = nullptr) {
  for (uint32_t high = 0; high < 2; ++high)
    for (uint32_t low = 0; low < 0x10000; ++low) {
      uint32_t s = (high << 31) | (static_cast<uint32_t>(value) << 16) | low;
      for (int i = 0; i < index; ++i) s = StepBack(s);
      if (!also || also(Predict(s))) return s;
    }
  ADD_FAILURE() << "no state gives draw " << index << " = " << value;
  return 0;
}

}  // namespace gametest
