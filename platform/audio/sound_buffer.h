// The stand-in's sound buffers and device (internal to platform/audio).
#pragma once

#include <memory>

#include "platform/audio/dsound.h"
#include "platform/audio/mixer.h"

namespace platform::audio {

// True when the format can be played: 8-bit unsigned or 16-bit signed PCM,
// mono or stereo, at any rate from 1 Hz (plain or extensible with a PCM
// sub-format). `recordBytes` is the size of the record that `format` starts:
// nothing past it is read.
bool PlayableFormat(const WAVEFORMATEX& format, size_t recordBytes);

class SoundBuffer final : public IDirectSoundBuffer {
 public:
  // A primary buffer (no voice) or a secondary one with its own voice.
  SoundBuffer(DWORD flags, std::shared_ptr<Voice> voice, DWORD bytes);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
  HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
  HRESULT Stop() override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT GetPan(LONG* pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override;

  // Feeds the buffer from `source` instead of its samples (null detaches).
  void SetSource(std::shared_ptr<StreamSource> source);
  bool IsPrimary() const { return voice_ == nullptr; }

 private:
  ~SoundBuffer() override;

  ULONG refs_ = 1;
  DWORD flags_;
  std::shared_ptr<Voice> voice_;
  DWORD bytes_;
  WAVEFORMATEX format_{};
};

class SoundDevice final : public IDirectSound {
 public:
  SoundDevice() = default;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override;

 private:
  ~SoundDevice() override;
  ULONG refs_ = 1;
};

}  // namespace platform::audio
