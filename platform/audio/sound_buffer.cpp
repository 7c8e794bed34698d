/*
 * Implements DirectSound buffers, and the device that makes them, on top of the program's own
 * Mixer. DirectSoundCreate acquires the mixer's device and returns a SoundDevice, whose
 * CreateSoundBuffer checks the caller's description, fills a Voice and hands it to a SoundBuffer,
 * which registers it with the mixer. From then on the buffer's methods change playback state
 * through that shared Voice while holding the mixer's mutex. A buffer without a voice is the
 * primary one: starting and stopping it succeed without effect, while calls that need samples or
 * controls refuse it.
 */
#include "platform/audio/sound_buffer.h"

#include <cstring>

#include "platform/diagnostics.h"

namespace platform::audio {
namespace {

// The sub-format GUID follows valid bits (2) and channel mask (4).
constexpr size_t kSubFormatOffset = sizeof(WAVEFORMATEX) + 6;

// Reads beyond WAVEFORMATEX, so the caller must first know that the record holds the whole
// extension.
bool PcmSubFormat(const WAVEFORMATEX& format) {
  return std::memcmp(reinterpret_cast<const uint8_t*>(&format) + kSubFormatOffset, kPcmSubFormat,
                     sizeof kPcmSubFormat) == 0;
}

}  // namespace

bool PlayableFormat(const WAVEFORMATEX& format, size_t recordBytes) {
  if (recordBytes < sizeof(WAVEFORMATEX)) return false;
  // The order of these tests matters: both sizes are checked before PcmSubFormat reads the
  // extension.
  bool pcm = format.wFormatTag == WAVE_FORMAT_PCM ||
             (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= WAVE_FORMAT_EXTENSIBLE_EXTRA &&
              recordBytes >= sizeof(WAVEFORMATEX) + WAVE_FORMAT_EXTENSIBLE_EXTRA && PcmSubFormat(format));
  if (!pcm) return false;
  if (format.nChannels != 1 && format.nChannels != 2) return false;
  if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
  // A frame must be packed without padding: 16-bit stereo gives 2 * 16 / 8 = 4 bytes. Later
  // conversions between bytes and frames rely on this.
  if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return false;
  return format.nSamplesPerSec > 0;
}

SoundBuffer::SoundBuffer(DWORD flags, std::shared_ptr<Voice> voice, DWORD bytes)
    : flags_(flags), voice_(std::move(voice)), bytes_(bytes) {
  // Without a voice, format_ stays zeroed and nothing is registered with the mixer.
  if (voice_) {
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = voice_->channels;
    format_.nSamplesPerSec = voice_->nominalRate;
    format_.wBitsPerSample = voice_->bits;
    format_.nBlockAlign = voice_->blockAlign;
    format_.nAvgBytesPerSec = voice_->blockAlign * voice_->nominalRate;
    Mixer::Get().AddVoice(voice_);
  }
  // Paired with ReleaseDevice in the destructor, apart from the device object's own acquire and
  // release.
  Mixer::Get().AcquireDevice();
}

SoundBuffer::~SoundBuffer() {
  if (voice_) Mixer::Get().RemoveVoice(voice_);
  Mixer::Get().ReleaseDevice();
}

ULONG SoundBuffer::AddRef() { return ++refs_; }

// The count starts at 1 for the creator. The result is kept in a local because refs_ is gone once
// the object deletes itself.
ULONG SoundBuffer::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                          DWORD flags) {
  // The outputs are cleared before the checks, so a call refused for its range hands back no stale
  // pointers.
  if (part1) *part1 = nullptr;
  if (bytes1) *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (!voice_ || !part1 || !bytes1) return DSERR_INVALIDCALL;
  // The cursor replaces the caller's offset before the range check. GetCurrentPosition takes the
  // mixer's mutex, which is not recursive, so Lock must not hold it here.
  if (flags & DSBLOCK_FROMWRITECURSOR) {
    DWORD play = 0, write = 0;
    GetCurrentPosition(&play, &write);
    offset = write;
  }
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = bytes_;
  if (offset >= bytes_ || bytes > bytes_ || bytes == 0) return DSERR_INVALIDCALL;
  uint8_t* base = voice_->data.data();
  // A range that runs past the end wraps to the start. With 1000 bytes, offset 900 and length 300,
  // part 1 is the last 100 bytes and part 2 the first 200. Comparing with bytes_ - offset avoids
  // the overflow that offset + bytes could have.
  DWORD first = bytes <= bytes_ - offset ? bytes : bytes_ - offset;
  *part1 = base + offset;
  *bytes1 = first;
  if (first < bytes) {
    if (!part2 || !bytes2) return DSERR_INVALIDCALL;
    *part2 = base;
    *bytes2 = bytes - first;
  }
  return S_OK;
}

// Nothing is copied back, because Lock hands out pointers straight into the voice's data.
HRESULT SoundBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) { return voice_ ? S_OK : DSERR_INVALIDCALL; }

HRESULT SoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (!voice_) return S_OK;  // the primary buffer plays by itself
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  // The position is left alone, so a stopped buffer resumes where it was unless SetCurrentPosition
  // moves it.
  voice_->playing = true;
  voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
  return S_OK;
}

HRESULT SoundBuffer::Stop() {
  if (!voice_) return S_OK;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  voice_->playing = false;
  return S_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
  if (!voice_ || position >= bytes_) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  // The upper 32 bits hold the whole frame, and the fraction below them starts at zero. A byte
  // position inside a frame rounds down: 10 with 4-byte frames is frame 2, which reads back as
  // byte 8. The value is widened before the shift, or the frame number would be lost.
  voice_->position = uint64_t{position / voice_->blockAlign} << 32;
  return S_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  if (!voice_) return DSERR_INVALIDCALL;
  DWORD at;
  {
    std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
    at = static_cast<DWORD>(voice_->position >> 32) * voice_->blockAlign;
  }
  // A position at or past the end reads as 0, so the result is a valid offset for Lock.
  if (at >= bytes_) at = 0;
  if (play) *play = at;
  if (write) *write = at;
  return S_OK;
}

HRESULT SoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDCALL;
  *status = 0;
  if (!voice_) return S_OK;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  // Looping is reported only together with playing; a stopped buffer has status 0 even if it last
  // looped.
  if (voice_->playing) *status = DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
  return S_OK;
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
  // Volume, pan and frequency can each be set only if the matching control flag was given at
  // creation. The getters do not ask for the flag.
  if (!voice_ || !(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  voice_->volume = volume;
  return S_OK;
}

HRESULT SoundBuffer::GetVolume(LONG* volume) {
  if (!voice_ || !volume) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  *volume = voice_->volume;
  return S_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan) {
  if (!voice_ || !(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  voice_->pan = pan;
  return S_OK;
}

HRESULT SoundBuffer::GetPan(LONG* pan) {
  if (!voice_ || !pan) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  *pan = voice_->pan;
  return S_OK;
}

HRESULT SoundBuffer::SetFrequency(DWORD frequency) {
  if (!voice_ || !(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  // Only the voice's playback rate changes; GetFormat goes on reporting the rate the buffer was
  // created with.
  voice_->frequency = frequency;
  return S_OK;
}

HRESULT SoundBuffer::GetFrequency(DWORD* frequency) {
  if (!voice_ || !frequency) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  *frequency = voice_->frequency;
  return S_OK;
}

// The copy is the plain PCM description built in the constructor, even when the buffer was created
// from an extensible format.
HRESULT SoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
  if (!voice_ || !format || size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDCALL;
  *format = format_;
  if (written) *written = sizeof(WAVEFORMATEX);
  return S_OK;
}

void SoundBuffer::SetSource(std::shared_ptr<StreamSource> source) {
  if (!voice_) return;
  std::lock_guard<std::mutex> lock(Mixer::Get().Mutex());
  // The previous source loses this reference while the mutex is held, so a source destroyed here
  // must not lock the mixer itself.
  voice_->source = std::move(source);
}

// --- The device. ---

SoundDevice::~SoundDevice() { Mixer::Get().ReleaseDevice(); }

ULONG SoundDevice::AddRef() { return ++refs_; }

ULONG SoundDevice::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The level is only checked to be 1 to 3; neither it nor the window is stored.
HRESULT SoundDevice::SetCooperativeLevel(HWND, DWORD level) { return level >= 1 && level <= 3 ? S_OK : E_INVALIDARG; }

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void*) {
  if (!buffer) return DSERR_INVALIDCALL;
  *buffer = nullptr;
  if (!desc || (desc->dwSize != DSBUFFERDESC_SIZE && desc->dwSize != sizeof(DSBUFFERDESC))) return DSERR_INVALIDCALL;
  if (ShouldFail("IDirectSound::CreateSoundBuffer")) return DSERR_OUTOFMEMORY;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    // The primary buffer owns no samples, so a size or a format in its description is refused.
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDCALL;
    *buffer = new SoundBuffer(desc->dwFlags, nullptr, 0);
    return S_OK;
  }
  if (!desc->lpwfxFormat) return DSERR_INVALIDCALL;
  const WAVEFORMATEX& format = *desc->lpwfxFormat;
  // The record is the caller's: its extra bytes are as many as cbSize says.
  size_t recordBytes = sizeof(WAVEFORMATEX) + (format.wFormatTag == WAVE_FORMAT_PCM ? 0 : format.cbSize);
  if (!PlayableFormat(format, recordBytes)) return DSERR_BADFORMAT;
  // At least one whole frame must fit.
  if (desc->dwBufferBytes < format.nBlockAlign || desc->dwBufferBytes > 0x0FFFFFFF) return DSERR_INVALIDCALL;
  auto voice = std::make_shared<Voice>();
  voice->channels = format.nChannels;
  voice->bits = format.wBitsPerSample;
  voice->blockAlign = format.nBlockAlign;
  voice->nominalRate = format.nSamplesPerSec;
  // A trailing partial frame is not counted: 1003 bytes of 4-byte frames make 250 frames, though
  // the data keeps all 1003 bytes.
  voice->frames = desc->dwBufferBytes / format.nBlockAlign;
  // The buffer starts silent: unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0.
  voice->data.assign(desc->dwBufferBytes, format.wBitsPerSample == 8 ? uint8_t{0x80} : uint8_t{0});
  DWORD rate = format.nSamplesPerSec;
  // The starting rate is clamped to the range SetFrequency accepts, while nominalRate keeps the
  // format's own value.
  voice->frequency = rate < DSBFREQUENCY_MIN ? DSBFREQUENCY_MIN : rate > DSBFREQUENCY_MAX ? DSBFREQUENCY_MAX : rate;
  *buffer = new SoundBuffer(desc->dwFlags, std::move(voice), desc->dwBufferBytes);
  return S_OK;
}

}  // namespace platform::audio

HRESULT DirectSoundCreate(const GUID*, IDirectSound** sound, void*) {
  if (!sound) return DSERR_INVALIDCALL;
  *sound = nullptr;
  if (platform::ShouldFail("DirectSoundCreate")) return DSERR_NODRIVER;
  // The device object takes over this acquire and releases it in its destructor; its constructor
  // acquires nothing.
  if (!platform::audio::Mixer::Get().AcquireDevice()) return DSERR_NODRIVER;
  *sound = new platform::audio::SoundDevice();
  return S_OK;
}
