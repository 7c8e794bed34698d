// A look-ahead peak limiter for the mixer's final output. Sums that stay
// below the ceiling pass unchanged (gain exactly 1, only delayed by the
// look-ahead); louder ones are turned down smoothly, the gain falling over
// the look-ahead before the peak, so that no sample leaves above the ceiling
// and nothing clips. The gain comes back slowly once the peaks are over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::audio {

class Limiter {
 public:
  // Full scale is 1.0. The ceiling stays a little below it.
  static constexpr float kCeiling = 0.95f;
  static constexpr int kLookAheadFrames = 64;  // about 1.5 ms at 44.1 kHz
  static constexpr double kReleaseMs = 80.0;

  explicit Limiter(int rate = 44100);
  void SetRate(int rate);

  // Limits `frames` interleaved stereo frames in place. The output runs
  // kLookAheadFrames behind the input.
  void Process(float* stereo, int frames);
  // True while the look-ahead still holds sound that has not come out.
  bool Holding() const { return at_ - lastSound_ <= kLookAheadFrames; }
  // Back to the start: empty look-ahead, full gain.
  void Reset();

 private:
  static constexpr size_t kRing = kLookAheadFrames + 1;

  double release_ = 0.0;  // share of the way back to full gain per frame
  float delay_[2 * kLookAheadFrames] = {};  // the input frames not yet out
  // The smallest required gain over the last kRing inputs, as a monotonic
  // queue of (input number, gain).
  struct Need {
    uint64_t at;
    float gain;
  };
  Need queue_[kRing + 1] = {};
  size_t head_ = 0, size_ = 0;
  // The last kLookAheadFrames held minima, whose mean is the gain applied.
  float held_[kLookAheadFrames] = {};
  double sum_ = kLookAheadFrames;
  int reduced_ = 0;  // held minima below 1
  double gain_ = 1.0;
  uint64_t at_ = 0;  // inputs taken so far
  uint64_t lastSound_ = 0;
};

}  // namespace platform::audio
