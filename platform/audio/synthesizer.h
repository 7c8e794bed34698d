// The software synthesizer behind the stand-in's music services: fluidsynth
// with a General MIDI SoundFont, pulled by our own mixer (no fluidsynth audio
// driver, no fluidsynth player). Pieces are scores read by our own MIDI
// reader; the synthesizer plays their events itself at their sample times,
// so a piece advances exactly as it is heard, deterministically on the
// headless host, and repeats and ends are ours. One piece plays at a time.
//
// Threads: the calls below are made on the game's thread and never wait for
// a render. They only post the wanted state (a few assignments under a lock
// that the audio thread takes just as briefly), and every fluidsynth call is
// made by Render on the thread that renders, but for the SoundFont's load:
// with a load begun ahead (MakeAhead) that runs on a thread of its own, Load
// waits for it, and the synthesizer renders silence until it has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/midi_file.h"
#include "platform/audio/midi_instants.h"
#include "platform/audio/soundfont_search.h"
#include "platform/audio/mixer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace platform::audio {

// Output gain of the synthesizer (fluidsynth's synth.gain), chosen so that
// General MIDI pieces sit below full-scale sound effects.
constexpr double kSynthGain = 0.5;
constexpr int kSynthRate = 44100;
// A repeating piece shorter than this plays once: it would only stutter.
constexpr uint64_t kShortestRepeatMicroseconds = 100000;
// Whatever still sounds when a piece is stopped or replaced fades out over
// this many frames instead of being cut.
constexpr int kFadeFrames = 256;
// Sending events to fluidsynth costs processor time by the event (a system
// reset far more than a note-on), and a file may crowd any number of them
// into a moment. A render spends at most this share of the time its frames
// last on sending events, measured as the rendering thread's processor time
// (the block rendered right after them included, where fluidsynth does part
// of their work), spread over the render's blocks; the rest of a burst waits
// for the following renders, and what a repeating pass has not sent by its
// end is dropped. Rendering the voices is bounded by the polyphony
// (kPolyphony), so a render of any piece takes well under the time it
// lasts, and the effects mixed beside it are never starved.
constexpr double kEventShare = 0.25;
// The processor time is read after every this many events sent.
constexpr int kEventsPerCostCheck = 16;

class Synthesizer final : public StreamSource {
 public:
  // A new synthesizer with the first SoundFont that loads, searched for as
  // soundfont_search.h says; null when none loads (stderr then names the
  // places tried; the injected failure "fluid_synth_sfload" makes every load
  // fail).
  static std::shared_ptr<Synthesizer> Make();
  // A synthesizer whose SoundFont loads on a thread of its own (named
  // "quillon-sf2", ending with the load); null when no SoundFont file exists
  // (Make then says so). Until the load ends it renders silence and Load
  // waits for it; a load that fails leaves it silent, and stderr names the
  // places tried.
  static std::shared_ptr<Synthesizer> MakeAhead();
  // The synthesizer of this run of the platform's services: made by the
  // first call that loads a SoundFont (as Make), or begun ahead as the
  // services start (LoadSynthesizerAhead, MakeAhead). Null when none loads,
  // or when the load begun ahead has already failed.
  static std::shared_ptr<Synthesizer> Shared();
  // A description for port lists, with fluidsynth's version.
  static std::string Description();

  ~Synthesizer() override;
  int Rate() const override { return kSynthRate; }
  void Render(float* stereo, int frames) override;
  bool Sounding() override;

  // Makes the score the current piece, replacing any other (which fades out
  // when it next renders); it does not play yet. Waits for a SoundFont still
  // loading ahead. `repeat` plays it again from
  // its start at each end, without a gap. onEnd runs once when a single play
  // reaches its end, on the thread that renders, with no lock held. Gives the
  // piece's number, 0 when there is no score.
  uint32_t Load(std::shared_ptr<const MidiScore> score, bool repeat, std::function<void()> onEnd);
  // Starts or resumes the piece; false when it is not the current one or has ended.
  bool Play(uint32_t piece);
  // Pauses the piece if it is the current one; what sounds fades out. The
  // ringing tail of a piece that has ended is left to decay.
  void Stop(uint32_t piece);
  // Removes the piece if it is the current one (as Stop, and it is dropped).
  void Unload(uint32_t piece);
  bool IsPlaying(uint32_t piece);
  // Cuts whatever sounds, at once, and drops the current piece: for a new
  // output that has heard nothing of what played before it.
  void Silence();
  // Tests: runs on the rendering thread before each of fluidsynth's writes,
  // that is in the middle of a render. Set it while nothing renders.
  void SetWriteHookForTest(std::function<void()> hook) { writeHook_ = std::move(hook); }
  // Tests: the cost clock (nanoseconds) in place of the rendering thread's
  // processor time, and a hook run for each event sent (a test's clock may
  // advance in it). Set them while nothing renders; null restores the real ones.
  void SetCostClockForTest(std::function<int64_t()> clock) { costClock_ = std::move(clock); }
  void SetSendHookForTest(std::function<void(const MidiEvent&)> hook) { sendHook_ = std::move(hook); }
  // Waits for a load begun ahead; false when no SoundFont loaded.
  bool WaitLoaded() const;
  // True once a load begun ahead has ended without a SoundFont.
  bool LoadFailed() const;
  // The SoundFont loaded, and how many milliseconds its load took (once loaded).
  const std::string& SoundFont() const {
    WaitLoaded();
    return soundFont_;
  }
  double LoadMilliseconds() const {
    WaitLoaded();
    return loadMs_;
  }

 private:
  Synthesizer() = default;
  bool Create(const std::string& soundFont);
  // Loads the first of soundFonts that loads; false (and a report) when none does.
  bool LoadFirst(const SoundFontSearch& search, const std::vector<std::string>& soundFonts);

  // What the game's thread asks for.
  struct Wanted {
    uint32_t piece = 0;
    std::shared_ptr<const MidiScore> score;
    bool repeat = false;
    bool running = false;  // started and not stopped
    std::function<void()> onEnd;
  };
  // Audio thread only: the piece being rendered.
  struct Active {
    uint32_t piece = 0;
    std::shared_ptr<const MidiScore> score;
    bool repeat = false;
    bool running = false;
    bool ended = false;
    std::function<void()> onEnd;
    uint64_t lengthFrames = 0;
    uint64_t position = 0;  // frames into the current pass
    size_t cursor = 0;      // next event
  };

  void TakeWanted();
  // Brings the active piece to the wanted one: at once when nothing sounds,
  // otherwise after a fade. False while a fade is needed first.
  bool Settle();
  void Adopt();
  // Sends the events due before untilFrame while this render's credit
  // lasts; true when it sent any, and then dispatchEnd_ is the cost clock's
  // reading at its end.
  bool Dispatch(uint64_t untilFrame);
  int64_t CostNow() const;
  void Send(const MidiEvent& event);
  void ReleaseNotes();
  // Writes frames (at most up to the synthesizer's next block) from fluidsynth.
  void Write(float* stereo, int frames);
  // Drops what is left of fluidsynth's current block, rendered before a cut.
  void DiscardBlockRest();
  // Silences every voice at once (after a reset to the power-on state).
  void Cut(bool reset);
  bool VoicesActive();

  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  std::string soundFont_;
  double loadMs_ = 0.0;
  // A load begun ahead: until ready_, only the loading thread touches fluidsynth.
  std::atomic<bool> ready_{true};
  bool failed_ = false;  // written before ready_ is set
  std::future<void> loading_;
  int blockFrames_ = 64;
  std::function<void()> writeHook_;
  std::function<int64_t()> costClock_;
  std::function<void(const MidiEvent&)> sendHook_;

  std::mutex wantedMutex_;
  Wanted wanted_;
  uint64_t wantedVersion_ = 0;
  uint64_t silenceVersion_ = 0;
  uint32_t lastPiece_ = 0;
  // Published by the render for the game's thread.
  std::atomic<uint32_t> endedPiece_{0};
  std::atomic<bool> wantedRunning_{false};
  std::atomic<bool> sounding_{false};

  // Audio thread only.
  uint64_t seenVersion_ = 0;
  uint64_t seenSilence_ = 0;
  Wanted target_;
  Active active_;
  int fadeLeft_ = 0;
  int fadeLength_ = kFadeFrames;
  bool fadeDone_ = false;  // the fade before a silencing change has run
  bool cut_ = false;       // nothing has sounded since the last cut
  int blockPhase_ = 0;  // frames written of fluidsynth's current block
  // Nanoseconds of processor time left for sending events in this render;
  // an overdraft is paid from the next render's share.
  int64_t eventCredit_ = 0;
  int64_t eventSlice_ = 0;  // the most one block's events may spend
  bool chargeWrite_ = false;  // the next block written is charged to the events sent before it
  int64_t dispatchEnd_ = 0;
  std::vector<float> scratch_;
};

}  // namespace platform::audio
