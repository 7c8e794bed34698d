// The game's own effects over its own play music, as heard: no combination
// clips, and a single effect is as loud as the plain sum of it and the music.
#include <cmath>
#include <string>

#include "platform/audio/limiter.h"
#include "tests/sound/support/sound_env.h"
#include "tests/support/mix_fixture.h"

namespace {

class MixLevels : public testenv::SoundEnv {
 protected:
  void SetUp() override {
    SoundEnv::SetUp();
    testmix::CopyGameSounds(QUILLON_SOURCE_DIR, dir_);
  }
  std::vector<double> Heard(bool music, int effects) {
    std::vector<double> out;
    for (int16_t v : testmix::Heard(host_, music, effects)) out.push_back(v / 32768.0);
    return out;
  }
};

double PeakOf(const std::vector<double>& s) {
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

double RmsOf(const std::vector<double>& s) {
  double sum = 0;
  for (double v : s) sum += v * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

TEST_F(MixLevels, NoCombinationClipsAndASingleEffectKeepsItsLevel) {
  const std::vector<double> music = Heard(true, 0);
  for (const testmix::Combination& c : testmix::Combinations()) {
    SCOPED_TRACE(c.name);
    const std::vector<double> mixed = Heard(true, c.effects);
    EXPECT_LE(PeakOf(mixed), platform::audio::Limiter::kCeiling + 1e-4);
    if (c.effects == 1 || c.effects == 2 || c.effects == 4) {
      // The plain sum of the music and the effect, as it would be heard
      // without a limiter (each alone stays below its ceiling).
      const std::vector<double> effect = Heard(false, c.effects);
      ASSERT_EQ(effect.size(), music.size());
      ASSERT_EQ(mixed.size(), music.size());
      std::vector<double> sum(music.size());
      for (size_t i = 0; i < sum.size(); ++i) sum[i] = music[i] + effect[i];
      EXPECT_GT(20 * std::log10(RmsOf(mixed) / RmsOf(sum)), -1.0);
      EXPECT_GT(20 * std::log10(PeakOf(mixed) / PeakOf(sum)), -1.0);
    }
  }
}

}  // namespace
