// The software synthesizer behind the stand-in's music services: fluidsynth
// with the system's General MIDI SoundFont, pulled by our own mixer (no
// fluidsynth audio driver). Its MIDI player is timed by the samples rendered,
// so a piece advances exactly as it is heard, deterministically on the
// headless host. One piece plays at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace platform::audio {

// Output gain of the synthesizer (fluidsynth's synth.gain), chosen so that
// General MIDI pieces sit below full-scale sound effects.
constexpr double kSynthGain = 0.5;
constexpr int kSynthRate = 44100;

class Synthesizer final : public StreamSource {
 public:
  // The process's synthesizer, created on the first call that finds a
  // SoundFont; null when none can be loaded (the injected failure
  // "fluid_synth_sfload" makes loading fail).
  static std::shared_ptr<Synthesizer> Shared();
  // The SoundFont it would load: /usr/share/sounds/sf2/default-GM.sf2, else
  // the first other .sf2 there; empty when there is none.
  static std::string FindSoundFont();
  // A description for port lists, with fluidsynth's version.
  static std::string Description();

  ~Synthesizer() override;
  int Rate() const override { return kSynthRate; }
  void Render(float* stereo, int frames) override;
  bool Sounding() override;

  // Loads a standard MIDI file as the current piece, replacing (and
  // silencing) any other; it does not play yet. `repeat` loops it without
  // end. onEnd runs once when a single play reaches its end, on the thread
  // that renders, with no lock held. Gives the piece's number, 0 on failure.
  uint32_t Load(std::vector<uint8_t> midiFile, bool repeat, std::function<void()> onEnd);
  // Starts or resumes the piece; false when it is no longer the current one.
  bool Play(uint32_t piece);
  // Stops the piece if it is the current one and silences the synthesizer.
  void Stop(uint32_t piece);
  // Removes the piece if it is the current one.
  void Unload(uint32_t piece);
  bool IsPlaying(uint32_t piece);
  // Samples rendered so far.
  uint64_t FramesRendered();
  // Milliseconds the last SoundFont load took.
  double LoadMilliseconds() const { return loadMs_; }

 private:
  Synthesizer() = default;
  bool Create(const std::string& soundFont);
  void DropPlayerLocked();
  // A piece is loaded, started and has neither been stopped nor ended.
  bool PieceRunningLocked() const;
  void WriteLocked(float* stereo, int frames);

  std::mutex mutex_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_player_t* player_ = nullptr;
  uint32_t piece_ = 0;
  uint32_t lastPiece_ = 0;
  bool repeat_ = false;
  bool started_ = false;
  bool stopped_ = false;
  bool ended_ = false;
  uint64_t lengthFrames_ = 0;  // of the current piece
  uint64_t playedFrames_ = 0;  // of the current piece's single play
  std::vector<uint8_t> midi_;
  std::function<void()> onEnd_;
  uint64_t frames_ = 0;
  double loadMs_ = 0.0;
  std::vector<float> scratch_;
};

}  // namespace platform::audio
