// The DirectMusic-like objects' classes (internal to platform/audio).
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/dmusic.h"
#include "platform/audio/sound_buffer.h"
#include "platform/audio/synthesizer.h"

namespace platform::audio {

// Shared reference counting for the objects below. The count is a plain integer, so AddRef and
// Release belong on one thread, and the protected destructor leaves Release as the way to destroy
// an object.
template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The result is copied first because refs_ no longer exists after the delete.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~RefCounted() override = default;

 private:
  // A new object already carries its creator's reference.
  ULONG refs_ = 1;
};

// An output port: the synthesizer, or a port that sounds nowhere.
class MidiPort final : public RefCounted<IDirectMusicPort> {
 public:
  // A null synth makes a port that can be added and activated but never sounds.
  MidiPort(GUID guid, std::shared_ptr<Synthesizer> synth) : guid_(guid), synth_(std::move(synth)) {}
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD* formatSize, DWORD* bufferSize) override;
  HRESULT SetDirectSound(IDirectSound* sound, IDirectSoundBuffer* buffer) override;
  HRESULT Activate(BOOL active) override;

  // The synthesizer when this port renders it into an active buffer.
  std::shared_ptr<Synthesizer> SoundingSynth() const { return active_ && buffer_ ? synth_ : nullptr; }

 private:
  ~MidiPort() override;
  GUID guid_;
  std::shared_ptr<Synthesizer> synth_;
  // The port holds one reference to this buffer until it is replaced or the port is destroyed.
  SoundBuffer* buffer_ = nullptr;
  bool active_ = false;
};

class Segment final : public RefCounted<IDirectMusicSegment> {
 public:
  explicit Segment(std::shared_ptr<const MidiScore> score) : score_(std::move(score)) {}
  HRESULT SetParam(REFGUID type, DWORD group, DWORD index, MUSIC_TIME time, void* param) override;
  HRESULT SetRepeats(DWORD repeats) override;
  const std::shared_ptr<const MidiScore>& Score() const { return score_; }
  DWORD Repeats() const { return repeats_; }
  // The piece of the latest PlaySegment, 0 if it sounded nowhere. Replaying the segment overwrites
  // it, while an earlier SegmentState keeps its own number.
  uint32_t lastPiece = 0;

 private:
  std::shared_ptr<const MidiScore> score_;
  DWORD repeats_ = 0;
};

class SegmentState final : public RefCounted<IDirectMusicSegmentState> {
 public:
  explicit SegmentState(uint32_t piece) : piece(piece) {}
  const uint32_t piece;
};

IDirectMusicPerformance* NewPerformance();
IDirectMusicLoader* NewLoader();
IDirectMusic* NewDirectMusic();

}  // namespace platform::audio
