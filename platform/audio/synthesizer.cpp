#include "platform/audio/synthesizer.h"

#include <fcntl.h>
#include <malloc.h>
#include <fluidsynth.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <future>
#include <utility>

#include "platform/audio/soundfont_search.h"
#include "platform/diagnostics.h"
#include "platform/service_lifecycle.h"

namespace platform::audio {
namespace {

// The synthesizer of this run of the services, made on first use or
// loading ahead of it.
struct SynthesizerSlot {
  std::mutex mutex;
  std::shared_ptr<Synthesizer> shared;
};
ServiceRecord<SynthesizerSlot> g_slot;

void QuietLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

void ReportNoSoundFont(const SoundFontSearch& search) {
  std::fprintf(stderr, "quillon: no General MIDI SoundFont could be loaded, so there is no music. Looked for:%s\n",
               DescribeSoundFontSearch(search).c_str());
}

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

std::string Synthesizer::Description() { return std::string("FluidSynth ") + fluid_version_str() + " software synthesizer"; }

bool Synthesizer::LoadFirst(const SoundFontSearch& search, const std::vector<std::string>& soundFonts) {
  for (const std::string& soundFont : soundFonts) {
    if (Create(soundFont)) {
      if (!search.named.empty() && soundFont != search.named)
        std::fprintf(stderr, "quillon: QUILLON_SOUNDFONT (%s) could not be loaded; the music plays with %s\n",
                     search.named.c_str(), soundFont.c_str());
      return true;
    }
  }
  ReportNoSoundFont(search);
  return false;
}

std::shared_ptr<Synthesizer> Synthesizer::Make() {
  const SoundFontSearch search = ProcessSoundFontSearch();
  std::shared_ptr<Synthesizer> synth(new Synthesizer());
  return synth->LoadFirst(search, ExistingSoundFonts(search)) ? synth : nullptr;
}

std::shared_ptr<Synthesizer> Synthesizer::MakeAhead() {
  SoundFontSearch search = ProcessSoundFontSearch();
  std::vector<std::string> soundFonts = ExistingSoundFonts(search);
  if (soundFonts.empty()) return nullptr;  // nothing to load: Make reports it
  std::shared_ptr<Synthesizer> synth(new Synthesizer());
  synth->ready_ = false;
  Synthesizer* self = synth.get();
  synth->loading_ = std::async(std::launch::async, [self, search = std::move(search), soundFonts = std::move(soundFonts)] {
    pthread_setname_np(pthread_self(), "quillon-sf2");
    self->failed_ = !self->LoadFirst(search, soundFonts);
    self->ready_.store(true, std::memory_order_release);
  });
  return synth;
}

bool Synthesizer::WaitLoaded() const {
  if (!ready_.load(std::memory_order_acquire)) loading_.wait();
  return !failed_;
}

bool Synthesizer::LoadFailed() const { return ready_.load(std::memory_order_acquire) && failed_; }

std::shared_ptr<Synthesizer> Synthesizer::Shared() {
  SynthesizerSlot& slot = *g_slot;
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (!slot.shared) slot.shared = Make();
  return slot.shared && !slot.shared->LoadFailed() ? slot.shared : nullptr;
}

bool Synthesizer::Create(const std::string& soundFont) {
  QuietLogs();
  if (!settings_) {
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", kSynthRate);
    fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
    // The port is opened without effects.
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    fluid_settings_setint(settings_, "synth.polyphony", kPolyphony);
    // Only the samples of the instruments selected are held in memory, read
    // from the file when a program change selects them (it is in the page
    // cache: see below); a General MIDI SoundFont is mostly instruments no
    // tune uses. The load then also skips fluidsynth's OpenMP loop over the
    // samples, which would start a thread per processor core that spin for
    // a while after it and stay.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  }
  if (!synth_) {
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return false;
    blockFrames_ = std::max(1, fluid_synth_get_internal_bufsize(synth_));
  }
  double start = NowMs();
  if (ShouldFail("fluid_synth_sfload") || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) return false;
  loadMs_ = NowMs() - start;
  soundFont_ = soundFont;
  // The samples are read as instruments are selected, on the thread that
  // renders: the file is brought into the page cache now, so that those
  // reads find it there instead of waiting for the disk.
  int fd = ::open(soundFont.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
  }
  // What the load allocated only for a while goes back to the system.
  malloc_trim(0);
  return true;
}

Synthesizer::~Synthesizer() {
  if (loading_.valid()) loading_.wait();
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

// --- The game's thread. ---

uint32_t Synthesizer::Load(std::shared_ptr<const MidiScore> score, bool repeat, std::function<void()> onEnd) {
  if (!score || !WaitLoaded()) return 0;
  std::lock_guard<std::mutex> lock(wantedMutex_);
  bool repeats = repeat && score->lengthMicroseconds >= kShortestRepeatMicroseconds;
  wanted_ = Wanted{++lastPiece_, std::move(score), repeats, false, std::move(onEnd)};
  ++wantedVersion_;
  return wanted_.piece;
}

bool Synthesizer::Play(uint32_t piece) {
  std::lock_guard<std::mutex> lock(wantedMutex_);
  if (piece == 0 || piece != wanted_.piece || endedPiece_.load() == piece) return false;
  wanted_.running = true;
  ++wantedVersion_;
  return true;
}

void Synthesizer::Stop(uint32_t piece) {
  std::lock_guard<std::mutex> lock(wantedMutex_);
  if (piece == 0 || piece != wanted_.piece) return;
  wanted_.running = false;
  ++wantedVersion_;
}

void Synthesizer::Unload(uint32_t piece) {
  std::lock_guard<std::mutex> lock(wantedMutex_);
  if (piece == 0 || piece != wanted_.piece) return;
  wanted_ = Wanted{};
  ++wantedVersion_;
}

void Synthesizer::Silence() {
  std::lock_guard<std::mutex> lock(wantedMutex_);
  wanted_ = Wanted{};
  ++wantedVersion_;
  ++silenceVersion_;
}

bool Synthesizer::IsPlaying(uint32_t piece) {
  std::lock_guard<std::mutex> lock(wantedMutex_);
  return piece != 0 && piece == wanted_.piece && wanted_.running && endedPiece_.load() != piece;
}

bool Synthesizer::Sounding() {
  if (!ready_.load(std::memory_order_acquire) || failed_) return false;
  if (sounding_.load()) return true;
  std::lock_guard<std::mutex> lock(wantedMutex_);
  return wantedVersion_ != seenVersion_ || (wanted_.running && endedPiece_.load() != wanted_.piece);
}

// --- The thread that renders. ---

void Synthesizer::TakeWanted() {
  bool silence;
  Wanted previous;  // let go of outside the lock
  {
    std::lock_guard<std::mutex> lock(wantedMutex_);
    if (wantedVersion_ == seenVersion_) return;
    seenVersion_ = wantedVersion_;
    previous = std::exchange(target_, wanted_);
    silence = seenSilence_ != silenceVersion_;
    seenSilence_ = silenceVersion_;
  }
  if (silence) {
    Cut(true);
    active_ = Active{};
    fadeLeft_ = 0;
    fadeDone_ = false;
  }
}

bool Synthesizer::VoicesActive() { return !cut_ && fluid_synth_get_active_voice_count(synth_) > 0; }

void Synthesizer::Cut(bool reset) {
  DiscardBlockRest();
  // A reset releases the notes: the sounds are cut after it.
  if (reset) fluid_synth_system_reset(synth_);
  fluid_synth_all_sounds_off(synth_, -1);
  // fluidsynth ends the voices it cuts over its next blocks, at their full
  // level: those are rendered and dropped.
  scratch_.resize(2 * static_cast<size_t>(blockFrames_));
  for (int i = 0; i < 32 && fluid_synth_get_active_voice_count(synth_) > 0; ++i) Write(scratch_.data(), blockFrames_);
  cut_ = true;
}

void Synthesizer::Adopt() {
  active_ = Active{};
  active_.piece = target_.piece;
  active_.score = target_.score;
  active_.repeat = target_.repeat;
  active_.running = target_.running;
  active_.onEnd = target_.onEnd;
  active_.lengthFrames = std::max<uint64_t>(1, active_.score->lengthMicroseconds * kSynthRate / 1000000);
}

bool Synthesizer::Settle() {
  const bool faded = fadeDone_;
  fadeDone_ = false;
  bool replace = target_.piece != active_.piece;
  bool sounding = active_.running && !active_.ended;
  if (!replace) {
    if (target_.running && !active_.running) active_.running = true;  // resumes where it was
    if (target_.running || !sounding) return true;
  }
  // Pausing, or replacing the piece, silences what sounds; only the ringing
  // tail of a piece that ended is left when no other piece follows.
  bool silence = !replace || target_.piece != 0 || sounding;
  if (silence && !faded && VoicesActive()) {
    // The fade ends on a block boundary, so that nothing rendered before the
    // cut comes out after it.
    fadeLeft_ = kFadeFrames + (blockFrames_ - (blockPhase_ + kFadeFrames) % blockFrames_) % blockFrames_;
    fadeLength_ = fadeLeft_;
    return false;
  }
  if (!replace) {
    Cut(false);
    active_.running = false;
  } else if (target_.piece != 0) {
    Cut(true);
    Adopt();
  } else {
    if (silence) Cut(false);
    active_ = Active{};
  }
  return true;
}

void Synthesizer::Send(const MidiEvent& e) {
  cut_ = false;
  int channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth_, channel, e.data1); break;
    case 0x90:
      if (e.data2 == 0)
        fluid_synth_noteoff(synth_, channel, e.data1);
      else
        fluid_synth_noteon(synth_, channel, e.data1, e.data2);
      break;
    case 0xA0: fluid_synth_key_pressure(synth_, channel, e.data1, e.data2); break;
    case 0xB0: fluid_synth_cc(synth_, channel, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(synth_, channel, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth_, channel, e.data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth_, channel, e.data1 | (e.data2 << 7)); break;
    case 0xF0: {
      const auto* data = reinterpret_cast<const char*>(active_.score->sysex.data() + e.sysexOffset);
      fluid_synth_sysex(synth_, data, static_cast<int>(e.sysexLength), nullptr, nullptr, nullptr, 0);
      break;
    }
    default: break;
  }
}

int64_t Synthesizer::CostNow() const {
  if (costClock_) return costClock_();
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool Synthesizer::Dispatch(uint64_t untilFrame) {
  const std::vector<MidiEvent>& events = active_.score->events;
  if (eventCredit_ <= 0 || active_.cursor >= events.size() ||
      events[active_.cursor].microseconds * kSynthRate / 1000000 >= untilFrame)
    return false;
  // At most a block's slice of the credit at a time: the block written next
  // shows what fluidsynth still does for these events before more are sent.
  const int64_t stopAt = eventCredit_ - std::min(eventCredit_, eventSlice_);
  int64_t last = CostNow();
  int sinceCheck = 0;
  while (active_.cursor < events.size()) {
    const MidiEvent& e = events[active_.cursor];
    if (e.microseconds * kSynthRate / 1000000 >= untilFrame) break;
    if (sendHook_) sendHook_(e);
    Send(e);
    ++active_.cursor;
    if (++sinceCheck == kEventsPerCostCheck) {
      sinceCheck = 0;
      int64_t now = CostNow();
      eventCredit_ -= now - last;
      last = now;
      if (eventCredit_ <= stopAt) break;
    }
  }
  if (sinceCheck > 0) {
    const int64_t now = CostNow();
    eventCredit_ -= now - last;
    last = now;
  }
  dispatchEnd_ = last;
  return true;
}

void Synthesizer::ReleaseNotes() {
  // The pedals up first, or the held notes would go on sounding.
  for (int channel = 0; channel < 16; ++channel) {
    fluid_synth_cc(synth_, channel, 64, 0);
    fluid_synth_cc(synth_, channel, 66, 0);
  }
  fluid_synth_all_notes_off(synth_, -1);
}

void Synthesizer::DiscardBlockRest() {
  if (blockPhase_ == 0) return;
  scratch_.resize(2 * static_cast<size_t>(blockFrames_));
  Write(scratch_.data(), blockFrames_ - blockPhase_);
}

void Synthesizer::Write(float* stereo, int frames) {
  if (writeHook_) writeHook_();
  fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
  blockPhase_ = (blockPhase_ + frames) % blockFrames_;
}

void Synthesizer::Render(float* stereo, int frames) {
  // Silence while the SoundFont loads, or when none loaded: no piece can
  // have been loaded then.
  if (!ready_.load(std::memory_order_acquire) || failed_) {
    std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
    return;
  }
  TakeWanted();
  std::function<void()> ended;
  // This render's share for events, in slices of a block each; credit left
  // from the last one is not kept.
  const int64_t share = static_cast<int64_t>(kEventShare * 1e9 * frames / kSynthRate);
  eventCredit_ = std::min<int64_t>(eventCredit_, 0) + share;
  eventSlice_ = share / std::max(1, (frames + blockFrames_ - 1) / blockFrames_);
  int done = 0;
  while (done < frames) {
    float* at = stereo + 2 * static_cast<size_t>(done);
    // Chunks end at fluidsynth's block boundaries, so that the events sent
    // at a boundary sound from the block that follows.
    int n = std::min(frames - done, blockFrames_ - blockPhase_);
    if (fadeLeft_ > 0) {
      n = std::min(n, fadeLeft_);
      Write(at, n);
      for (int i = 0; i < n; ++i) {
        float gain = static_cast<float>(fadeLeft_ - i - 1) / static_cast<float>(fadeLength_);
        at[2 * i] *= gain;
        at[2 * i + 1] *= gain;
      }
      fadeLeft_ -= n;
      fadeDone_ = fadeLeft_ == 0;
      done += n;
      continue;
    }
    if (!Settle()) continue;  // a fade comes first
    if (active_.running && !active_.ended) {
      const bool dispatched = blockPhase_ == 0 && Dispatch(active_.position + static_cast<uint64_t>(blockFrames_));
      if (dispatched) chargeWrite_ = true;
      uint64_t toEnd = active_.lengthFrames - active_.position;
      if (toEnd < static_cast<uint64_t>(n)) n = static_cast<int>(toEnd);
      // fluidsynth does part of an event's work in the block that follows it
      // (a reset clears its effect units there): that block is charged to
      // the events sent before it, from the reading that ended the dispatch
      // when it came just before.
      const bool charge = std::exchange(chargeWrite_, false);
      const int64_t writeStart = charge ? (dispatched ? dispatchEnd_ : CostNow()) : 0;
      Write(at, n);
      if (charge) eventCredit_ -= CostNow() - writeStart;
      active_.position += static_cast<uint64_t>(n);
      done += n;
      if (active_.position < active_.lengthFrames) continue;
      if (active_.repeat) {
        // Every event of the pass is out before the next pass starts, as
        // far as the credit lasts; what is left of a burst is dropped.
        if (Dispatch(UINT64_MAX)) chargeWrite_ = true;
        if (active_.cursor < active_.score->events.size()) ReleaseNotes();
        active_.position = 0;
        active_.cursor = 0;
      } else {
        // The end of a single play: the notes are released and ring out.
        ReleaseNotes();
        active_.ended = true;
        endedPiece_.store(active_.piece);
        ended = active_.onEnd;
      }
      continue;
    }
    if (VoicesActive()) {
      Write(at, n);  // a tail ringing out
      done += n;
    } else {
      std::fill(at, stereo + 2 * static_cast<size_t>(frames), 0.0f);
      done = frames;
    }
  }
  sounding_.store(fadeLeft_ > 0 || VoicesActive());
  if (ended) ended();
}

}  // namespace platform::audio

namespace platform {
void StartSynthesizer() { audio::g_slot.Make(); }

void LoadSynthesizerAhead() {
  audio::SynthesizerSlot& slot = *audio::g_slot;
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (!slot.shared) slot.shared = audio::Synthesizer::MakeAhead();
}

// A load still running ahead is waited for by the synthesizer's end.
void StopSynthesizer() { audio::g_slot.Free(); }
}  // namespace platform
