// The output limiter on signals whose right answer is plain.
#include "platform/audio/limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using platform::audio::Limiter;
constexpr int L = Limiter::kLookAheadFrames;

std::vector<float> Signal(int frames, const std::function<float(int)>& at) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = at(i);
  return out;
}

// Runs the signal through in periods of `period` frames.
std::vector<float> Limit(std::vector<float> s, int period = 1024) {
  Limiter limiter;
  const int frames = static_cast<int>(s.size() / 2);
  for (int at = 0; at < frames; at += period) limiter.Process(&s[2 * at], std::min(period, frames - at));
  return s;
}

TEST(Limiter, KeepsEveryPeakBelowTheCeiling) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* what;
    std::function<float(int)> at;
    float steady;  // the level where the signal holds still, 0 if it does not
  } cases[] = {
      {"a step to twice full scale", [](int i) { return i < 3000 ? 0.2f : 2.0f; }, Limiter::kCeiling},
      {"a one-sample spike", [](int i) { return i == 5000 ? 4.0f : 0.1f; }, 0.0f},
      {"three effects at once", [&](int i) { return static_cast<float>(1.8 * std::sin(2 * pi * 440 * i / 44100)); }, 0.0f},
      {"negative swings", [](int i) { return i % 200 < 100 ? -1.3f : 0.5f; }, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> out = Limit(Signal(20000, c.at), 333);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, Limiter::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.5f * Limiter::kCeiling);
    if (c.steady > 0) {
      EXPECT_NEAR(out[2 * 19000], c.steady, 1e-4);
    }
  }
}

TEST(Limiter, PassesQuietSoundUnchangedAfterTheLookAheadAndRecoversAfterAPeak) {
  auto quiet = [](int i) { return 0.9f * static_cast<float>(std::sin(i * 0.05)); };
  std::vector<float> in = Signal(8000, quiet);
  std::vector<float> out = Limit(in);
  for (int i = 0; i < L; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
  for (int i = L; i < 8000; ++i) ASSERT_EQ(out[2 * i], in[2 * (i - L)]) << i;

  // After a short burst over the ceiling the gain comes back within a few
  // release times, and not at once (no pumping on every period).
  std::vector<float> burst = Limit(Signal(44100, [&](int i) { return i >= 1000 && i < 1100 ? 1.9f : quiet(i); }));
  // The gain over one cycle of the sine that starts at input frame i.
  auto gainAt = [&](int i) {
    float peak = 0;
    for (int j = i; j < i + 126; ++j) peak = std::max(peak, std::fabs(burst[2 * (j + L)]));
    return peak / 0.9f;
  };
  EXPECT_LT(gainAt(1200), 0.7f);
  EXPECT_NEAR(gainAt(1100 + 44100 * 600 / 1000), 1.0f, 0.001f);
}

}  // namespace
