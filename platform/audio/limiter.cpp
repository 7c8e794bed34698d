#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

Limiter::Limiter(int rate) {
  SetRate(rate);
  Reset();
}

void Limiter::SetRate(int rate) { release_ = 1.0 - std::exp(-1000.0 / (kReleaseMs * std::max(rate, 1))); }

void Limiter::Reset() {
  std::fill(std::begin(delay_), std::end(delay_), 0.0f);
  std::fill(std::begin(held_), std::end(held_), 1.0f);
  head_ = size_ = 0;
  sum_ = kLookAheadFrames;
  reduced_ = 0;
  gain_ = 1.0;
  at_ = kRing;  // as if silence had come before
  lastSound_ = 0;
}

void Limiter::Process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float left = stereo[2 * i], right = stereo[2 * i + 1];
    float peak = std::max(std::fabs(left), std::fabs(right));
    float need = peak > kCeiling ? kCeiling / peak : 1.0f;
    if (peak != 0.0f) lastSound_ = at_;

    // The minimum over this input and the kLookAheadFrames before it.
    while (size_ > 0 && queue_[(head_ + size_ - 1) % (kRing + 1)].gain >= need) --size_;
    queue_[(head_ + size_) % (kRing + 1)] = {at_, need};
    ++size_;
    while (queue_[head_].at + kRing <= at_) {
      head_ = (head_ + 1) % (kRing + 1);
      --size_;
    }
    float hold = queue_[head_].gain;

    // Its mean over the last kLookAheadFrames minima: the gain falls along a
    // straight line and is at or below every required gain it covers.
    float& slot = held_[at_ % kLookAheadFrames];
    reduced_ += (hold < 1.0f) - (slot < 1.0f);
    sum_ += static_cast<double>(hold) - slot;
    slot = hold;
    double target = 1.0;
    if (reduced_ > 0)
      target = sum_ / kLookAheadFrames;
    else
      sum_ = kLookAheadFrames;  // no drift once every gain is full again
    gain_ = target < gain_ ? target : gain_ + (target - gain_) * release_;
    if (gain_ > 1.0 - 1e-6) gain_ = 1.0;

    // Out goes the frame that came in kLookAheadFrames ago; in goes this one.
    float* old = &delay_[2 * (at_ % kLookAheadFrames)];
    float outLeft = static_cast<float>(old[0] * gain_), outRight = static_cast<float>(old[1] * gain_);
    old[0] = left;
    old[1] = right;
    stereo[2 * i] = outLeft;
    stereo[2 * i + 1] = outRight;
    ++at_;
  }
}

}  // namespace platform::audio
