// Hands each input to the synthesizer as the program does: our reader first,
// then, when it accepts the file, a repeating play of three seconds of audio
// rendered period by period, and a stop. A hang (libFuzzer's -timeout), a
// crash, or a period that needs more processor time than it lasts is a
// finding.
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/midi_file.h"
#include "platform/audio/synthesizer.h"

namespace {

using platform::audio::Synthesizer;

constexpr int kPeriod = 1024;
constexpr int kPeriods = 3 * platform::audio::kSynthRate / kPeriod;

std::shared_ptr<Synthesizer> g_synth;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void Render(std::vector<float>& out) {
  g_synth->Render(out.data(), kPeriod);
  for (float v : out) {
    if (!std::isfinite(v)) {
      std::fprintf(stderr, "the synthesizer rendered a sample that is not a number\n");
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_synth = Synthesizer::Make();
  if (!g_synth) {
    std::fprintf(stderr, "no SoundFont: the synthesizer cannot be fuzzed\n");
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto score = std::make_shared<platform::audio::MidiScore>();
  if (!platform::audio::ReadMidiScore(data, size, *score)) return 0;
  std::vector<float> out(2 * kPeriod);
  uint32_t piece = g_synth->Load(score, true, nullptr);
  g_synth->Play(piece);
  const double period = static_cast<double>(kPeriod) / platform::audio::kSynthRate;
  for (int i = 0; i < kPeriods; ++i) {
    const double start = ThreadSeconds();
    Render(out);
    const double spent = ThreadSeconds() - start;
    if (spent > period) {
      std::fprintf(stderr, "period %d of %.1f ms took %.1f ms of processor time\n", i, period * 1e3, spent * 1e3);
      std::abort();
    }
  }
  g_synth->Stop(piece);
  Render(out);
  g_synth->Unload(piece);
  Render(out);
  return 0;
}
