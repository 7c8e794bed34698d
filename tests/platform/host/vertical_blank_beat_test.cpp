// The hosts' vertical-blank pacing, on an injected clock: scenes that present
// back to back run at the refresh rate on a beat that never restarts, and
// scenes that pace themselves more slowly are not held back by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host/vertical_blank_beat.h"

namespace {

constexpr uint64_t kMs = 1000000;  // nanoseconds

// One scene's frames on a millisecond clock: each frame does `workUs` of work,
// waits for the blank and presents; a paced frame then waits on its frame
// deadline, which ends at the first millisecond after `paceMs` from the
// previous wait's end (or at once when the present came later). Gives the
// present times.
std::vector<uint64_t> RunScene(host::VerticalBlankBeat& beat, int hz, uint32_t paceMs, uint64_t workUs, int frames,
                               uint64_t start = 5 * kMs + 123456) {
  std::vector<uint64_t> presents;
  uint64_t t = start;
  for (int i = 0; i < frames; ++i) {
    const uint64_t waitEnded = t;
    const uint64_t present = beat.WaitEnd(t + workUs * 1000, hz);
    EXPECT_GE(present, t + workUs * 1000);
    presents.push_back(present);
    t = present;
    if (paceMs > 0) t = std::max((waitEnded / kMs + paceMs + 1) * kMs, (present / kMs + 1) * kMs);
  }
  return presents;
}

struct Pacing {
  const char* scene;
  int hz;
  uint32_t paceMs;
  double intervalMs;  // every interval between presents
};

void PrintTo(const Pacing& p, std::ostream* os) { *os << p.scene << " at " << p.hz << " Hz"; }

class BeatTest : public ::testing::TestWithParam<Pacing> {};

TEST_P(BeatTest, PresentsKeepTheScenesOwnPace) {
  const Pacing& p = GetParam();
  host::VerticalBlankBeat beat;
  const std::vector<uint64_t> presents = RunScene(beat, p.hz, p.paceMs, 300, 600);
  int off = 0;  // intervals off the expected one, after the first frame's
  for (size_t i = 2; i < presents.size(); ++i) {
    const double interval = static_cast<double>(presents[i] - presents[i - 1]) / kMs;
    if (interval < p.intervalMs - 0.01 || interval > p.intervalMs + 0.01) ++off;
  }
  EXPECT_EQ(off, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BeatTest,
                         ::testing::Values(Pacing{"title", 60, 0, 1000.0 / 60}, Pacing{"title", 75, 0, 1000.0 / 75},
                                           Pacing{"play", 60, 30, 31.0}, Pacing{"game over", 60, 120, 121.0}));

// Whether `t` is the start of a blank: blank k starts at ceil(k * 1 s / hz).
bool OnBeat(uint64_t t, int hz) { return t * static_cast<uint64_t>(hz) % 1000000000 < static_cast<uint64_t>(hz); }

// Presenting back to back, the blanks lie on one beat: a frame that overran a
// period presents at once, and the next frames are back on the same beat.
TEST(Beat, AnOverrunFrameDoesNotShiftTheBeat) {
  host::VerticalBlankBeat beat;
  std::vector<uint64_t> presents = RunScene(beat, 60, 0, 300, 30);
  const uint64_t late = presents.back() + 25 * kMs;
  EXPECT_EQ(beat.WaitEnd(late, 60), late);
  const std::vector<uint64_t> after = RunScene(beat, 60, 0, 300, 30, late);
  presents.insert(presents.end(), after.begin(), after.end());
  for (uint64_t p : presents) EXPECT_TRUE(OnBeat(p, 60)) << p;
}

}  // namespace
