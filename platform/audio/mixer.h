// The stand-in's own mixer: every playing sound buffer is resampled to the
// device rate, mixed, and the sum goes through a look-ahead limiter into the
// host's audio periods, so that loud sums never clip.
// Internal to platform/audio. The mixer's state is guarded by one mutex that
// the audio callback takes; the game thread takes it briefly for each change.
// Nothing is called out while it is held: stream sources are rendered and the
// after-render hooks run with it released.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/dsound.h"
#include "platform/audio/limiter.h"
#include "platform/service_lifecycle.h"

namespace platform::audio {

// Produces interleaved stereo float frames at its own rate (the synthesizer).
// Render runs on the audio thread, outside the mixer's lock.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual int Rate() const = 0;
  virtual void Render(float* stereo, int frames) = 0;
  // False while the source would render only silence; the mixer then skips it.
  virtual bool Sounding() { return true; }
};

// One sound buffer's playing state. Fields marked (locked) are read and
// written under the mixer's mutex only.
struct Voice {
  // Format and samples, fixed at creation.
  WORD channels = 2;
  WORD bits = 16;
  WORD blockAlign = 4;
  DWORD nominalRate = 44100;
  std::vector<uint8_t> data;
  DWORD frames = 0;

  // (locked)
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // frames, 32.32 fixed point
  LONG volume = 0;
  LONG pan = 0;
  DWORD frequency = 44100;
  std::shared_ptr<StreamSource> source;  // set: the buffer is fed by the source
  bool retiring = false;                 // removed once its source falls silent

  // Audio thread only: the stream resampler's state.
  std::vector<float> pending;  // stereo frames pulled but not yet consumed; [0] is the base
  double phase = 0.0;
  std::vector<float> pulled;
};

// Linear gains of the left and right channel for a volume and a pan.
void ChannelGains(LONG volume, LONG pan, float& left, float& right);

// One mixer per run of the platform's services.
class Mixer {
 public:
  static Mixer& Get();

  // Opens the host's audio device on the first acquisition; every
  // acquisition is matched by one ReleaseDevice. False when there is no
  // audio device (nothing is acquired then).
  bool AcquireDevice();
  void ReleaseDevice();
  // Closes the device whoever still holds it (the platform's Stop).
  void CloseDevice();
  int DeviceRate() const;
  int PeriodFrames() const;

  // Adds a voice; one that is retiring is kept instead. False when it was
  // still there.
  bool AddVoice(const std::shared_ptr<Voice>& voice);
  void RemoveVoice(const std::shared_ptr<Voice>& voice);
  // Removes a stream voice once its source has nothing more to sound (a
  // ringing tail plays out first), or when the device closes; any other
  // voice at once.
  void RetireVoice(const std::shared_ptr<Voice>& voice);
  std::mutex& Mutex() { return mutex_; }

  // Fills `frames` interleaved frames of `channels` channels.
  void Render(int16_t* out, int frames, int channels);

 private:
  friend class platform::ServiceRecord<Mixer>;
  Mixer() = default;
  void RenderLocked(int frames);  // static voices into acc_, stream jobs noted
  void Convert(int16_t* out, int frames, int channels);
  void MixStatic(Voice& v, float* acc, int frames, float gl, float gr, uint64_t step);
  void MixStream(Voice& v, StreamSource& source, float* acc, int frames, float gl, float gr, double step);

  std::mutex deviceMutex_;  // guards users_ and the device's opening and closing
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Voice>> voices_;
  int users_ = 0;
  int rate_ = 44100;
  int period_ = 1024;
  std::atomic<int> channels_{2};
  std::vector<float> acc_;
  // Audio thread only: the output's limiter.
  Limiter limiter_;
  int limiterRate_ = 44100;
  bool limiterReset_ = true;
  struct StreamJob {
    std::shared_ptr<Voice> voice;
    std::shared_ptr<StreamSource> source;
    float gl, gr;
    double step;
  };
  std::vector<StreamJob> jobs_;
};

// Reads one sample of frame `frame`, channel `channel` (0 or 1) as -1..1.
float SampleAt(const Voice& v, DWORD frame, int channel);

}  // namespace platform::audio
