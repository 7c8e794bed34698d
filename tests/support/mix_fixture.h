// The game's own effects over its own play music, rendered on the headless
// host: for the mix-level tests and the audio benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace testmix {

// The effects by bit: 1 the hit, 2 the speed-up, 4 the life.
struct Combination {
  const char* name;
  int effects;
};
inline const std::vector<Combination>& Combinations() {
  static const std::vector<Combination> all = {{"hit", 1},          {"speed-up", 2},          {"life", 4},
                                               {"hit and speed-up", 3}, {"hit and life", 5},
                                               {"speed-up and life", 6}, {"all three", 7}};
  return all;
}

// Copies the game's waves and play music from the source tree into `dir`.
inline void CopyGameSounds(const std::string& sourceDir, const std::string& dir) {
  for (const char* name : {"sounds/0.wav", "sounds/1.wav", "sounds/2.wav", "music/bg.mid"})
    std::filesystem::copy_file(sourceDir + "/resources/" + name,
                               dir + std::filesystem::path(name).filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
}

// Starts the sound and music layers as the game does, plays "bg.mid" when
// `music` is set, the effects `effects` at `atMs`, and gives the interleaved
// stereo output from then on for `forMs`. The layers are shut down again.
inline std::vector<int16_t> Heard(host::HeadlessHost& host, bool music, int effects, uint32_t atMs = 1000,
                                  uint32_t forMs = 1500) {
  ktSound::Init();
  ktSound::ResetSlots();
  ktMusic::Init();
  int ids[3];
  for (int i = 0; i < 3; ++i) ids[i] = ktSound::LoadObject((std::to_string(i) + ".wav").c_str(), 1);
  host.SetAudioCapture(true);
  host.ClearAudioCaptured();
  if (music) ktMusic::Play("bg.mid", 1);
  host.Advance(atMs);
  const size_t from = host.AudioCaptured().size();
  for (int i = 0; i < 3; ++i)
    if (effects & (1 << i)) ktSound::Play(ids[i], -1);
  host.Advance(forMs);
  std::vector<int16_t> heard(host.AudioCaptured().begin() + static_cast<std::ptrdiff_t>(from),
                             host.AudioCaptured().end());
  ktMusic::Close();
  ktSound::Release();
  return heard;
}

}  // namespace testmix
