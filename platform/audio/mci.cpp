/*
 * Runs textual sequencer commands against at most one open MIDI piece. A command is split into
 * words; open loads the score and hooks the shared synthesizer to a mixer voice, and the other
 * commands then act on that piece by its alias. Game calls and the synthesizer's end callback
 * share one state record under its mutex. A requested notification is taken from that record under
 * the lock but posted only after the lock is released, so each request gets at most one answer.
 */
#include "platform/audio/mci.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/midi_file.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synthesizer.h"
#include "platform/diagnostics.h"
#include "platform/service_lifecycle.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

namespace {

using platform::audio::Mixer;
using platform::audio::Synthesizer;
using platform::audio::Voice;

constexpr LPARAM kDeviceId = 1;

struct Sequencer {
  std::string alias;
  std::shared_ptr<const platform::audio::MidiScore> score;
  std::shared_ptr<Synthesizer> synth;
  std::shared_ptr<Voice> voice;
  // Result of AcquireDevice, kept so that close gives back only what open obtained.
  bool deviceAcquired = false;
  // The number Load returned last; each LoadAtStart replaces it, so it must be read under the
  // mutex.
  uint32_t piece = 0;
  HWND notifyWindow = nullptr;
  bool notifyPending = false;
};

struct MciState {
  // Guards the rest: the end of a piece is noticed on the audio thread.
  std::mutex mutex;
  std::optional<Sequencer> seq;
  // The sequencer's output in the mixer, kept from one device to the next so
  // that the tail of a closed piece plays out through the same voice.
  std::shared_ptr<Voice> voice;
  uint64_t generation = 0;  // of the prepared play: a late end of an older one is ignored
};
platform::ServiceRecord<MciState> g_mci;

void Notify(HWND window, WPARAM flag) {
  if (platform::CallLogEnabled()) platform::LogCall("MM_MCINOTIFY " + std::to_string(flag));
  PostMessageA(window, MM_MCINOTIFY, flag, kDeviceId);
}

// Splits on blanks, and a token that begins with a quote runs to the next quote or the end of the
// string. For example, open "a b.mid" alias m gives four tokens: open, a b.mid, alias, m.
std::vector<std::string> Tokens(const char* command) {
  std::vector<std::string> out;
  const char* p = command;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string token;
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') token += *p++;
      if (*p == '"') ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t') token += *p++;
    }
    out.push_back(token);
  }
  return out;
}

// Only the token is lowered, so `word` has to be lowercase to match regardless of case.
bool Is(const std::string& token, const char* word) {
  if (token.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < token.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(token[i])) != word[i]) return false;
  return true;
}

// Prepares a fresh single play of the piece at its start. Called with the mutex held.
void LoadAtStart(Sequencer& seq) {
  // The callback keeps its own copy of this number. If a seek raises it from 4 to 5, an end
  // reported late for 4 no longer matches and returns without touching the new play's
  // notification.
  uint64_t generation = ++g_mci->generation;
  seq.piece = seq.synth->Load(seq.score, false, [generation]() {
    HWND window = nullptr;
    {
      MciState& mci = *g_mci;
      std::lock_guard<std::mutex> lock(mci.mutex);
      if (!mci.seq || mci.generation != generation || !mci.seq->notifyPending) return;
      mci.seq->notifyPending = false;
      window = mci.seq->notifyWindow;
    }
    Notify(window, MCI_NOTIFY_SUCCESSFUL);
  });
}

// Takes the pending notification, if any, for an answer outside the lock.
std::optional<HWND> TakePending(Sequencer& seq) {
  // The caller holds the mutex, since the end callback clears the same flag.
  if (!seq.notifyPending) return std::nullopt;
  seq.notifyPending = false;
  return seq.notifyWindow;
}

MCIERROR Open(const std::vector<std::string>& t) {
  if (t.size() < 2) return MCIERR_MISSING_PARAMETER;
  std::string alias = t[1];
  // Options come as name and value pairs after the path. Unknown pairs are skipped, as is a last
  // word without a value, and the path itself serves as alias if none is given.
  for (size_t i = 2; i + 1 < t.size(); i += 2) {
    if (Is(t[i], "type") && !Is(t[i + 1], "sequencer")) return MCIERR_INVALID_DEVICE_NAME;
    if (Is(t[i], "alias")) alias = t[i + 1];
  }
  MciState& mci = *g_mci;
  {
    // Held for this check alone, so that reading the file below does not keep the audio thread
    // waiting.
    std::lock_guard<std::mutex> lock(mci.mutex);
    if (mci.seq) return MCIERR_DEVICE_OPEN;
  }
  Sequencer seq;
  seq.alias = alias;
  bool missing = false;
  seq.score = platform::audio::LoadMidiFile(platform::Cp932ToUtf8(t[1]), &missing);
  if (!seq.score) return missing ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
  seq.synth = Synthesizer::Shared();
  if (!seq.synth) return MCIERR_SEQ_NOMIDIPRESENT;
  // The sequencer's output: a voice of its own in the mixer, at full volume.
  seq.deviceAcquired = Mixer::Get().AcquireDevice();
  std::lock_guard<std::mutex> lock(mci.mutex);
  // The voice plays without a break once made; play and stop act on the synthesizer's piece
  // instead.
  if (!mci.voice || mci.voice->source != seq.synth) {
    mci.voice = std::make_shared<Voice>();
    mci.voice->nominalRate = platform::audio::kSynthRate;
    mci.voice->frequency = platform::audio::kSynthRate;
    mci.voice->source = seq.synth;
    mci.voice->playing = true;
    mci.voice->looping = true;
  }
  seq.voice = mci.voice;
  if (Mixer::Get().AddVoice(seq.voice)) seq.synth->Silence();  // a fresh output hears nothing from before
  mci.seq = std::move(seq);
  // Loads through the stored record, not the moved-from local, so that later commands see the
  // piece number.
  LoadAtStart(*mci.seq);
  return 0;
}

}  // namespace

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback) {
  if (returnString && returnLength > 0) returnString[0] = 0;
  if (!command) return MCIERR_MISSING_PARAMETER;
  platform::LogCall(std::string("mciSendStringA ") + command);
  std::vector<std::string> t = Tokens(command);
  if (t.empty()) return MCIERR_UNRECOGNIZED_COMMAND;
  // Handled before the lock below, because Open takes the same non-recursive mutex.
  if (Is(t[0], "open")) return Open(t);
  if (t.size() < 2) return MCIERR_MISSING_PARAMETER;

  std::optional<HWND> answer;
  WPARAM answerFlag = MCI_NOTIFY_ABORTED;
  MCIERROR result = 0;
  std::shared_ptr<Voice> closedVoice;
  bool releaseDevice = false;
  {
    MciState& mci = *g_mci;
    std::lock_guard<std::mutex> lock(mci.mutex);
    // The exact comparison lets an alias with capitals match, which Is alone would refuse.
    if (!mci.seq || !(t[1] == mci.seq->alias || Is(t[1], mci.seq->alias.c_str()))) return MCIERR_INVALID_DEVICE_NAME;
    Sequencer& seq = *mci.seq;
    if (Is(t[0], "seek")) {
      if (t.size() < 4 || !Is(t[2], "to") || !Is(t[3], "start")) return MCIERR_MISSING_PARAMETER;
      answer = TakePending(seq);
      LoadAtStart(seq);
    } else if (Is(t[0], "play")) {
      bool notify = t.size() > 2 && Is(t[2], "notify");
      answer = TakePending(seq);
      answerFlag = MCI_NOTIFY_SUPERSEDED;
      if (!seq.synth->Play(seq.piece)) {
        LoadAtStart(seq);  // the piece had ended: play it again from its start
        seq.synth->Play(seq.piece);
      }
      // Setting this after Play loses no early end: the callback has to wait for the mutex held
      // here.
      if (notify) {
        seq.notifyPending = true;
        seq.notifyWindow = callback;
      }
    } else if (Is(t[0], "stop")) {
      answer = TakePending(seq);
      seq.synth->Stop(seq.piece);
    } else if (Is(t[0], "status")) {
      if (t.size() < 3 || !Is(t[2], "mode")) return MCIERR_MISSING_PARAMETER;
      const char* mode = seq.synth->IsPlaying(seq.piece) ? "playing" : "stopped";
      if (returnString && returnLength > 0) {
        // Copies at most returnLength - 1 characters, so a buffer of 5 receives "play" and the
        // terminator.
        std::strncpy(returnString, mode, returnLength - 1);
        returnString[returnLength - 1] = 0;
      }
    } else if (Is(t[0], "close")) {
      answer = TakePending(seq);
      seq.synth->Unload(seq.piece);
      // Copied out because the reset below destroys the record, while the mixer is told only after
      // the lock is gone.
      closedVoice = seq.voice;
      releaseDevice = seq.deviceAcquired;
      mci.seq.reset();
    } else {
      result = MCIERR_UNRECOGNIZED_COMMAND;
    }
  }
  if (closedVoice) Mixer::Get().RetireVoice(closedVoice);
  if (releaseDevice) Mixer::Get().ReleaseDevice();
  if (answer) Notify(*answer, answerFlag);
  return result;
}

namespace platform {
void StartMci() { g_mci.Make(); }
void StopMci() { g_mci.Free(); }
}  // namespace platform
