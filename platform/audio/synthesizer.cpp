#include "platform/audio/synthesizer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/audio/midi_file.h"
#include "platform/diagnostics.h"

namespace platform::audio {
namespace {

constexpr const char* kSoundFontDir = "/usr/share/sounds/sf2";

std::mutex g_sharedMutex;
std::shared_ptr<Synthesizer> g_shared;

void QuietLogs() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
}

}  // namespace

std::string Synthesizer::FindSoundFont() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path preferred = fs::path(kSoundFontDir) / "default-GM.sf2";
  if (fs::is_regular_file(preferred, ec)) return preferred.string();
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(kSoundFontDir, ec)) {
    if (entry.path().extension() == ".sf2" && entry.is_regular_file(ec)) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

std::string Synthesizer::Description() { return std::string("FluidSynth ") + fluid_version_str() + " software synthesizer"; }

std::shared_ptr<Synthesizer> Synthesizer::Shared() {
  std::lock_guard<std::mutex> lock(g_sharedMutex);
  if (g_shared) return g_shared;
  std::string soundFont = FindSoundFont();
  if (soundFont.empty()) return nullptr;
  std::shared_ptr<Synthesizer> synth(new Synthesizer());
  if (!synth->Create(soundFont)) return nullptr;
  g_shared = synth;
  return g_shared;
}

bool Synthesizer::Create(const std::string& soundFont) {
  QuietLogs();
  settings_ = new_fluid_settings();
  if (!settings_) return false;
  fluid_settings_setnum(settings_, "synth.sample-rate", kSynthRate);
  fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
  // The port is opened without effects.
  fluid_settings_setint(settings_, "synth.reverb.active", 0);
  fluid_settings_setint(settings_, "synth.chorus.active", 0);
  fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  fluid_settings_setstr(settings_, "player.timing-source", "sample");
  fluid_settings_setint(settings_, "player.reset-synth", 0);
  synth_ = new_fluid_synth(settings_);
  if (!synth_) return false;
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (ShouldFail("fluid_synth_sfload") || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED)
    return false;
  clock_gettime(CLOCK_MONOTONIC, &end);
  loadMs_ = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
  return true;
}

Synthesizer::~Synthesizer() {
  if (player_) delete_fluid_player(player_);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

void Synthesizer::DropPlayerLocked() {
  if (player_) {
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
  }
  fluid_synth_all_sounds_off(synth_, -1);
  piece_ = 0;
  onEnd_ = nullptr;
  midi_.clear();
}

uint32_t Synthesizer::Load(std::vector<uint8_t> midiFile, bool repeat, std::function<void()> onEnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A reset after the sounds were cut would let them ring on: reset first.
  fluid_synth_system_reset(synth_);
  DropPlayerLocked();
  uint64_t lengthUs = 0;
  if (!MidiFileLength(midiFile.data(), midiFile.size(), &lengthUs)) return 0;
  player_ = new_fluid_player(synth_);
  if (!player_) return 0;
  midi_ = std::move(midiFile);
  if (fluid_player_add_mem(player_, midi_.data(), midi_.size()) != FLUID_OK) {
    delete_fluid_player(player_);
    player_ = nullptr;
    return 0;
  }
  fluid_player_set_loop(player_, repeat ? -1 : 1);
  repeat_ = repeat;
  started_ = stopped_ = ended_ = false;
  lengthFrames_ = lengthUs * kSynthRate / 1000000;
  playedFrames_ = 0;
  onEnd_ = std::move(onEnd);
  piece_ = ++lastPiece_;
  return piece_;
}

bool Synthesizer::Play(uint32_t piece) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (piece == 0 || piece != piece_ || !player_) return false;
  if (ended_) return false;
  if (fluid_player_play(player_) != FLUID_OK) return false;
  started_ = true;
  stopped_ = false;
  return true;
}

void Synthesizer::Stop(uint32_t piece) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (piece == 0 || piece != piece_ || !player_) return;
  fluid_player_stop(player_);
  fluid_synth_all_sounds_off(synth_, -1);
  stopped_ = true;
}

void Synthesizer::Unload(uint32_t piece) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (piece == 0 || piece != piece_) return;
  DropPlayerLocked();
}

bool Synthesizer::IsPlaying(uint32_t piece) {
  std::lock_guard<std::mutex> lock(mutex_);
  return piece != 0 && piece == piece_ && PieceRunningLocked();
}

bool Synthesizer::PieceRunningLocked() const { return player_ && started_ && !stopped_ && !ended_; }

uint64_t Synthesizer::FramesRendered() {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

void Synthesizer::WriteLocked(float* stereo, int frames) {
  if (frames <= 0) return;
  // With no piece playing and no note still sounding the synthesizer would
  // only render silence: skip it, so an idle program costs next to nothing.
  if (!PieceRunningLocked() && fluid_synth_get_active_voice_count(synth_) == 0)
    std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
  else
    fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
  frames_ += static_cast<uint64_t>(frames);
}

bool Synthesizer::Sounding() {
  std::lock_guard<std::mutex> lock(mutex_);
  return PieceRunningLocked() || fluid_synth_get_active_voice_count(synth_) > 0;
}

void Synthesizer::Render(float* stereo, int frames) {
  std::function<void()> ended;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bool counting = PieceRunningLocked() && !repeat_;
    uint64_t left = counting ? lengthFrames_ - std::min(lengthFrames_, playedFrames_) : 0;
    if (counting && left <= static_cast<uint64_t>(frames)) {
      // The piece ends inside this period: render up to its end, let the
      // notes still sounding ring out, and report the end.
      int before = static_cast<int>(left);
      WriteLocked(stereo, before);
      fluid_player_stop(player_);
      ended_ = true;
      playedFrames_ = lengthFrames_;
      ended = onEnd_;
      WriteLocked(stereo + 2 * before, frames - before);
    } else {
      WriteLocked(stereo, frames);
      if (counting) playedFrames_ += static_cast<uint64_t>(frames);
    }
  }
  if (ended) ended();
}
}  // namespace platform::audio
