/*
 * Mixes the playing voices into 16-bit periods on the host's audio thread. Render is the
 * callback's entry: under the lock, RenderLocked mixes sample voices into a float accumulator and
 * notes a job for each stream voice; with the lock released, the jobs are rendered and added, then
 * the limiter and Convert produce the output. Device opening and closing are counted under a
 * separate mutex, because closing waits for a callback that itself needs the mixer's lock.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/host.h"

namespace platform::audio {
namespace {

// Takes an attenuation as a positive number of hundredths of a decibel: 2000 (20 dB) gives 10^-1 =
// 0.1. Anything from 10000 up is exact silence, anything from 0 down is full level.
float Attenuation(LONG hundredthsDb) {
  if (hundredthsDb >= 10000) return 0.0f;
  if (hundredthsDb <= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, -hundredthsDb / 2000.0));
}

platform::ServiceRecord<Mixer> g_mixer;

}  // namespace

// Pan only weakens the opposite side: a pan of 2000 leaves the right gain at g and brings the left
// to 0.1 g.
void ChannelGains(LONG volume, LONG pan, float& left, float& right) {
  float g = volume <= DSBVOLUME_MIN ? 0.0f : Attenuation(-volume);
  left = pan > 0 ? g * Attenuation(pan) : g;
  right = pan < 0 ? g * Attenuation(-pan) : g;
}

// 8-bit samples are unsigned with silence at 128, 16-bit ones are signed. Mono data ignores the
// channel argument.
float SampleAt(const Voice& v, DWORD frame, int channel) {
  size_t offset = static_cast<size_t>(frame) * v.blockAlign;
  if (v.channels == 2) offset += static_cast<size_t>(channel) * (v.bits / 8);
  if (v.bits == 8) return (static_cast<int>(v.data[offset]) - 128) * (1.0f / 128.0f);
  int16_t s;
  std::memcpy(&s, &v.data[offset], 2);
  return s * (1.0f / 32768.0f);
}

Mixer& Mixer::Get() { return *g_mixer; }

bool Mixer::AcquireDevice() {
  std::lock_guard<std::mutex> device(deviceMutex_);
  if (users_ > 0) {
    ++users_;
    return true;
  }
  host::AudioSpec wanted;
  wanted.rate = 44100;
  wanted.channels = 2;
  wanted.periodFrames = 1024;
  host::AudioSpec obtained;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A callback may run before the obtained format is stored below, so the rate must already be
    // usable.
    rate_ = wanted.rate;
    // No audio thread runs while the device is closed: the last device's
    // look-ahead is dropped.
    limiter_.Reset();
    limiterReset_ = true;
  }
  bool opened = host::Current().OpenAudio(wanted, obtained, [this](int16_t* frames, int count) {
    Render(frames, count, channels_);
  });
  if (!opened) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    rate_ = obtained.rate > 0 ? obtained.rate : 44100;
    period_ = obtained.periodFrames > 0 ? obtained.periodFrames : 1024;
    channels_ = obtained.channels > 0 ? obtained.channels : 2;
  }
  users_ = 1;
  return true;
}

void Mixer::ReleaseDevice() {
  std::lock_guard<std::mutex> device(deviceMutex_);
  if (users_ == 0) return;
  // Only the last holder goes on to close the device.
  if (--users_ > 0) return;
  // The host waits for a running callback to finish: the mixer's lock is not held here.
  host::Current().CloseAudio();
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a device no callback would sweep out the retiring voices, so they are removed here.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->retiring; }), voices_.end());
}

void Mixer::CloseDevice() {
  std::lock_guard<std::mutex> device(deviceMutex_);
  if (users_ == 0) return;
  // Zeroing the count turns the holders' later ReleaseDevice calls into no-ops.
  users_ = 0;
  host::Current().CloseAudio();  // returns once a running callback has ended
}

int Mixer::DeviceRate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rate_;
}

int Mixer::PeriodFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return period_;
}

bool Mixer::AddVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Clearing the flag first revives a voice whose tail is still ringing; it is then found in the
  // list and not added twice.
  voice->retiring = false;
  if (std::find(voices_.begin(), voices_.end(), voice) != voices_.end()) return false;
  voices_.push_back(voice);
  return true;
}

void Mixer::RetireVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (voice->source)
    voice->retiring = true;
  else
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::RemoveVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

// Position and step are 32.32 fixed point: a 22050 Hz voice on a 44100 Hz device steps by 2^31,
// half a frame, so every second output frame lies midway between two samples. The caller holds the
// mixer's mutex.
void Mixer::MixStatic(Voice& v, float* acc, int frames, float gl, float gr, uint64_t step) {
  if (v.frames == 0) {
    v.playing = false;
    return;
  }
  const uint64_t length = uint64_t{v.frames} << 32;
  for (int i = 0; i < frames; ++i) {
    // The end is tested before a frame is read, so a voice that finishes exactly with the period
    // is marked stopped only by the next call.
    if (v.position >= length) {
      if (!v.looping) {
        v.playing = false;
        v.position = 0;
        return;
      }
      // A remainder, not one subtraction, because a step can be longer than a very short loop.
      v.position %= length;
    }
    DWORD index = static_cast<DWORD>(v.position >> 32);
    float frac = static_cast<float>(v.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    // The last frame blends into the first when looping and into itself otherwise, so no read goes
    // past the data.
    DWORD next = index + 1 < v.frames ? index + 1 : (v.looping ? 0 : index);
    float l0 = SampleAt(v, index, 0), l1 = SampleAt(v, next, 0);
    float left = l0 + (l1 - l0) * frac;
    float right = left;
    if (v.channels == 2) {
      float r0 = SampleAt(v, index, 1), r1 = SampleAt(v, next, 1);
      right = r0 + (r1 - r0) * frac;
    }
    acc[2 * i] += left * gl;
    acc[2 * i + 1] += right * gr;
    v.position += step;
  }
}

// Pulls just enough source frames to interpolate this period and keeps the rest for the next one.
// With phase 0.25, step 0.5 and 4 frames, the end is 2.25: 4 frames are needed, 2 are consumed,
// and 2 stay with phase 0.25.
void Mixer::MixStream(Voice& v, StreamSource& source, float* acc, int frames, float gl, float gr, double step) {
  // pending[0] is the frame at the resampler's base; phase is the position
  // between it and the next one.
  if (v.pending.empty()) v.pending.assign(2, 0.0f);
  double end = v.phase + step * frames;
  size_t needed = static_cast<size_t>(std::floor(std::max(end, v.phase + step * (frames - 1)))) + 2;
  size_t have = v.pending.size() / 2;
  if (needed > have) {
    size_t more = needed - have;
    v.pulled.resize(more * 2);
    source.Render(v.pulled.data(), static_cast<int>(more));
    v.pending.insert(v.pending.end(), v.pulled.begin(), v.pulled.end());
  }
  const float* p = v.pending.data();
  for (int i = 0; i < frames; ++i) {
    // Computed from the frame number instead of summed up, so rounding errors do not accumulate
    // over the period.
    double pos = v.phase + step * i;
    size_t index = static_cast<size_t>(pos);
    float frac = static_cast<float>(pos - static_cast<double>(index));
    float left = p[2 * index] + (p[2 * index + 2] - p[2 * index]) * frac;
    float right = p[2 * index + 1] + (p[2 * index + 3] - p[2 * index + 1]) * frac;
    acc[2 * i] += left * gl;
    acc[2 * i + 1] += right * gr;
  }
  size_t consumed = static_cast<size_t>(end);
  v.phase = end - static_cast<double>(consumed);
  v.pending.erase(v.pending.begin(), v.pending.begin() + static_cast<std::ptrdiff_t>(consumed * 2));
}

void Mixer::Render(int16_t* out, int frames, int channels) {
  jobs_.clear();
  bool audible = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The device can reopen at another rate, and the limiter is told here, on the thread that uses
    // it.
    if (limiterRate_ != rate_) {
      limiterRate_ = rate_;
      limiter_.SetRate(rate_);
    }
    // Retiring voices leave once their source has fallen silent.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const auto& v) { return v->retiring && !(v->playing && v->source->Sounding()); }),
                  voices_.end());
    for (auto& voice : voices_) {
      if (!voice->playing) continue;
      if (!voice->source || voice->source->Sounding()) {
        audible = true;
        break;
      }
    }
    if (audible) RenderLocked(frames);
  }
  if (audible) {
    // Each job holds shared pointers to its voice and source, so removing the voice meanwhile does
    // not destroy them under the resampler.
    for (auto& job : jobs_) MixStream(*job.voice, *job.source, acc_.data(), frames, job.gl, job.gr, job.step);
    jobs_.clear();
  } else if (limiter_.Holding()) {
    acc_.assign(static_cast<size_t>(frames) * 2, 0.0f);  // what the look-ahead still holds comes out
  }
  // The accumulator has content only if a voice was audible or the limiter still held samples; it
  // is emptied after use so that this test works next time.
  if (!acc_.empty()) {
    limiter_.Process(acc_.data(), frames);
    limiterReset_ = false;
    Convert(out, frames, channels);
    acc_.clear();
  } else {
    // Nothing audible: silence, without touching any voice, so an idle
    // program costs next to nothing.
    std::fill(out, out + static_cast<size_t>(frames) * channels, int16_t{0});
    // The flag makes a long silence reset the limiter once, not in every period.
    if (!limiterReset_) limiter_.Reset();
    limiterReset_ = true;
  }
}

// Must be called with the mutex held. Gains and steps are computed here so that stream jobs need
// none of the locked fields later.
void Mixer::RenderLocked(int frames) {
  acc_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  {
    for (auto& voice : voices_) {
      Voice& v = *voice;
      if (!v.playing) continue;
      float gl, gr;
      ChannelGains(v.volume, v.pan, gl, gr);
      if (v.source) {
        // The voice's frequency acts as a pitch ratio on the source's own rate: 22050 against a
        // nominal 44100, with source and device both at 44100, gives a step of 0.5.
        double step = static_cast<double>(v.frequency) / v.nominalRate * v.source->Rate() / rate_;
        jobs_.push_back(StreamJob{voice, v.source, gl, gr, step});
        continue;
      }
      uint64_t step = (uint64_t{v.frequency} << 32) / static_cast<uint64_t>(rate_);
      MixStatic(v, acc_.data(), frames, gl, gr, step);
    }
  }
}

void Mixer::Convert(int16_t* out, int frames, int channels) {
  for (int i = 0; i < frames; ++i) {
    float left = acc_[2 * i], right = acc_[2 * i + 1];
    // Full scale 1.0 would become 32768, one more than fits, so it is clamped to 32767.
    auto toS16 = [](float s) {
      float scaled = std::nearbyint(s * 32768.0f);
      return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    };
    // A mono device gets the average of both sides; channels beyond the second stay silent.
    if (channels == 1) {
      out[i] = toS16((left + right) * 0.5f);
    } else {
      out[i * channels] = toS16(left);
      out[i * channels + 1] = toS16(right);
      for (int c = 2; c < channels; ++c) out[i * channels + c] = 0;
    }
  }
}

}  // namespace platform::audio

namespace platform {

void StartMixer() { audio::g_mixer.Make(); }

void CloseAudioDevice() { audio::g_mixer->CloseDevice(); }

// The device callback holds a pointer to the mixer, so the device must be closed before this.
void StopMixer() { audio::g_mixer.Free(); }

}  // namespace platform
