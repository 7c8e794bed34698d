// Prints the audio figures: the mixer's cost per second of 44.1 kHz stereo
// output with three effects and the synthesizer's stream playing, the
// synthesizer's own render cost, the SoundFont's load and start-up cost, the
// latency from ktSound::Play to the first sample at the device, and the
// output limiter's peaks and clipped samples with the game's own sounds,
// and the worst period while a piece that crowds one instant plays as bg.mid.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/synthesizer.h"
#include "platform/diagnostics.h"
#include "platform/host/headless/headless_host.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "tests/support/midi_bursts.h"
#include "tests/support/midi_fixture.h"
#include "tests/support/mix_fixture.h"
#include "tests/support/wave_fixture.h"
#include "tests/support/scoped_library.h"

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A busy piece: chords of four notes on four channels, a new one every 250 ms.
std::vector<uint8_t> BusyPiece(uint32_t lengthMs) {
  std::vector<testmidi::Note> notes;
  for (uint32_t t = 0; t + 250 <= lengthMs; t += 250)
    for (uint8_t c = 0; c < 4; ++c) notes.push_back({t, 240, static_cast<uint8_t>(48 + 7 * c + (t / 250) % 5), 100, c});
  return testmidi::Piece(lengthMs, notes);
}

// Plays `piece` as the game plays bg.mid, with the three effects looping,
// for `seconds` of audio, and prints the longest and the total time its
// periods took to render against their own length.
void WorstPeriod(host::HeadlessHost& host, const std::string& dir, const testmidi::Burst& piece, int seconds) {
  Write(dir + "bg.mid", piece.bytes);
  ktSound::Init();
  ktSound::ResetSlots();
  ktMusic::Init();
  int ids[3];
  for (int i = 0; i < 3; ++i) ids[i] = ktSound::LoadObject((std::to_string(i) + ".wav").c_str(), 1);
  for (int id : ids) ktSound::PlayLoop(id, 0);
  host.SetAudioCapture(false);
  double p0 = NowMs();
  ktMusic::Play("bg.mid", 1);
  const double playMs = NowMs() - p0;
  // Steps of a millisecond, far shorter than a period: a step that renders
  // renders one period.
  // Wall time and the thread's processor time (the headless host renders on
  // this thread): the first counts whatever else the machine runs.
  double worst = 0, total = 0, worstCpu = 0, totalCpu = 0;
  const uint64_t end = host.AudioFramesRendered() + static_cast<uint64_t>(seconds) * 44100;
  while (host.AudioFramesRendered() < end) {
    uint64_t before = host.AudioFramesRendered();
    double t0 = NowMs(), c0 = ThreadMs();
    host.AdvanceMicroseconds(1000);
    double spent = NowMs() - t0, spentCpu = ThreadMs() - c0;
    if (host.AudioFramesRendered() == before) continue;
    worst = std::max(worst, spent);
    total += spent;
    worstCpu = std::max(worstCpu, spentCpu);
    totalCpu += spentCpu;
  }
  const int period = host.AudioObtained().periodFrames;
  std::printf("burst_%s_play_ms %.2f ms (ktMusic::Play, the file read)\n", piece.name, playMs);
  std::printf("burst_%s_worst_period_ms %.2f ms (processor %.2f ms; a period is %.2f ms)\n", piece.name, worst,
              worstCpu, period * 1000.0 / host.AudioObtained().rate);
  std::printf("burst_%s_render_%ds %.0f ms (processor %.0f ms; %.1f%% of real time)\n", piece.name, seconds, total,
              totalCpu, total / (seconds * 10.0));
  ktMusic::Close();
  ktSound::Release();
}

}  // namespace

int main() {
  char pattern[] = "/tmp/quillon_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::string dir = std::string(pattern) + "/";
  for (const char* name : {"0.wav", "1.wav", "2.wav"}) Write(dir + name, testwave::Level16(22050, 22050, 3000));
  Write(dir + "bg.mid", BusyPiece(20000));

  host::HeadlessHost host;
  testsupport::ScopedLibrary library(host);
  host.SetModuleFileName(dir + "quillon");
  host.SetAudioCapture(false);

  // Start-up: the sound layer, then the music layer with and without the SoundFont load.
  double t0 = NowMs();
  ktSound::Init();
  ktSound::ResetSlots();
  double t1 = NowMs();
  ktMusic::Init();
  double t2 = NowMs();
  auto synth = platform::audio::Synthesizer::Shared();
  std::printf("sound layer start-up:           %8.2f ms\n", t1 - t0);
  std::printf("music layer start-up:           %8.2f ms (SoundFont %s)\n", t2 - t1,
              synth ? synth->SoundFont().c_str() : "none");
  std::printf("  of which SoundFont load:      %8.2f ms\n", synth ? synth->LoadMilliseconds() : -1.0);

  int ids[3];
  for (int i = 0; i < 3; ++i) ids[i] = ktSound::LoadObject((std::to_string(i) + ".wav").c_str(), 1);
  for (int id : ids) ktSound::PlayLoop(id, 0);
  ktMusic::Play("bg.mid", 1);

  // Mixer: 10 s of output rendered by the headless host, three looping
  // effects (22050 Hz mono, resampled) and the synthesizer's stream.
  const int seconds = 10;
  double m0 = NowMs();
  host.Advance(seconds * 1000);
  double mixMs = (NowMs() - m0) / seconds;
  std::printf("mixer + synth, per second:      %8.2f ms (%.2f%% of real time)\n", mixMs, mixMs / 10.0);

  // The synthesizer alone on the same piece.
  std::vector<float> scratch(2 * 1024);
  double s0 = NowMs();
  for (int i = 0; i < seconds * 44100 / 1024; ++i) synth->Render(scratch.data(), 1024);
  double synthMs = (NowMs() - s0) / seconds;
  std::printf("fluidsynth render, per second:  %8.2f ms (%.2f%% of real time)\n", synthMs, synthMs / 10.0);
  std::printf("mixer share (difference):       %8.2f ms (%.2f%% of real time)\n", mixMs - synthMs,
              (mixMs - synthMs) / 10.0);

  // Music level: peak and RMS of two seconds of the busy piece alone, against
  // a full-scale effect at 0 dB.
  for (int id : ids) ktSound::Stop(id, -1);
  host.SetAudioCapture(true);
  host.ClearAudioCaptured();
  host.Advance(2000);
  {
    const auto& a = host.AudioCaptured();
    double peak = 0, sq = 0;
    for (int16_t v : a) peak = std::max(peak, std::fabs(v / 32768.0)), sq += (v / 32768.0) * (v / 32768.0);
    std::printf("music level (gain %.2f):         peak %.3f, RMS %.3f of full scale\n", platform::audio::kSynthGain,
                peak, std::sqrt(sq / std::max<size_t>(1, a.size())));
  }

  // Latency: a play at an arbitrary point of a period is heard from the first
  // period rendered after it.
  ktMusic::Stop();
  for (int id : ids) ktSound::Stop(id, -1);
  host.Advance(500);
  host.SetAudioCapture(true);
  double worst = 0, sum = 0;
  const int trials = 50;
  for (int trial = 0; trial < trials; ++trial) {
    host.ClearAudioCaptured();
    uint64_t before = host.AudioFramesRendered();
    uint64_t playUs = host.NowMicroseconds();
    ktSound::Play(ids[0], 0);
    host.AdvanceMicroseconds(60000);
    const auto& a = host.AudioCaptured();
    size_t first = 0;
    while (2 * first < a.size() && a[2 * first] == 0) ++first;
    // The period holding the first sample is handed to the device when the
    // clock reaches its end (the device opened at time 0).
    const uint64_t period = static_cast<uint64_t>(host.AudioObtained().periodFrames);
    uint64_t k = (before + first) / period;
    double deliveredUs = static_cast<double>((k + 1) * period) * 1e6 / host.AudioObtained().rate;
    double latencyMs = (deliveredUs - static_cast<double>(playUs)) / 1000.0;
    worst = std::max(worst, latencyMs);
    sum += latencyMs;
    ktSound::Stop(ids[0], 0);
    host.AdvanceMicroseconds(7919 + trial * 997 % 23000);
  }
  std::printf("Play to first sample:           %8.2f ms average, %.2f ms worst (period %d frames = %.2f ms)\n",
              sum / trials, worst, host.AudioObtained().periodFrames,
              host.AudioObtained().periodFrames * 1000.0 / host.AudioObtained().rate);

  ktMusic::Close();
  ktSound::Release();

  // The limiter: the game's effects over its music, one second into the
  // piece. The plain sum (the separate renders added up) is what the output
  // would be without it, clamped to full scale.
  host.SetModuleFileName(dir + "game/quillon");
  std::filesystem::create_directories(dir + "game");
  testmix::CopyGameSounds(QUILLON_SOURCE_DIR, dir + "game/");
  auto scaled = [&](bool music, int effects) {
    std::vector<double> out;
    for (int16_t v : testmix::Heard(host, music, effects)) out.push_back(v / 32768.0);
    return out;
  };
  const std::vector<double> music = scaled(true, 0);
  std::vector<double> alone[3];
  for (int i = 0; i < 3; ++i) alone[i] = scaled(false, 1 << i);
  for (const testmix::Combination& c : testmix::Combinations()) {
    std::vector<double> unlimited = music, limited = scaled(true, c.effects);
    for (int i = 0; i < 3; ++i)
      if (c.effects & (1 << i))
        for (size_t k = 0; k < unlimited.size(); ++k) unlimited[k] += alone[i][k];
    auto figures = [](const std::vector<double>& s, double& peak, int& clipped, double& rms) {
      peak = rms = 0;
      clipped = 0;
      for (double v : s) {
        peak = std::max(peak, std::min(1.0, std::fabs(v)));
        clipped += std::fabs(v) >= 32767.0 / 32768.0;
        rms += v * v;
      }
      rms = std::sqrt(rms / std::max<size_t>(1, s.size()));
    };
    double sumPeak, sumRms, outPeak, outRms;
    int sumClipped, outClipped;
    figures(unlimited, sumPeak, sumClipped, sumRms);
    figures(limited, outPeak, outClipped, outRms);
    std::printf("over the music, %-18s  without limiter: peak %.3f, %5d clipped; with: peak %.3f, %d clipped, "
                "level %+.2f dB\n",
                c.name, sumPeak, sumClipped, outPeak, outClipped, 20 * std::log10(outRms / sumRms));
  }

  // Pieces that crowd one instant, each played as bg.mid beside the effects.
  host.SetModuleFileName(dir + "quillon");
  const char* only = std::getenv("BURST");  // one of them by name
  for (const testmidi::Burst& piece : testmidi::Bursts())
    if (!only || std::string(only) == piece.name) WorstPeriod(host, dir, piece, 10);
  std::filesystem::remove_all(dir);
  return 0;
}
