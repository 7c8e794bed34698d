// The sound device of the stand-in: a DirectSound-like device with a primary
// buffer and secondary buffers (static or streaming), mixed by our own mixer
// on the audio host's thread. Every call is made on the game's thread.
#pragma once

#include "platform/win_types.h"

// The wave format record: 18 bytes, packed, as it is laid out in a wave file.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
using LPWAVEFORMATEX = WAVEFORMATEX*;

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// Extensible formats carry 22 extra bytes: valid bits, channel mask and the
// sub-format GUID.
constexpr WORD WAVE_FORMAT_EXTENSIBLE_EXTRA = 22;
// The sub-format GUID of PCM, 00000001-0000-0010-8000-00AA00389B71, as its
// 16 bytes lie in a file (the first three fields little-endian). Other
// formats share its last 14 bytes and differ in the first word.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Buffer description. dwSize is DSBUFFERDESC_SIZE (the record's size on the
// platform the program was written for); the stand-in accepts that or sizeof.
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
  GUID guid3DAlgorithm;
};
constexpr DWORD DSBUFFERDESC_SIZE = 36;

constexpr DWORD DSSCL_NORMAL = 1;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x01;
constexpr DWORD DSBCAPS_STATIC = 0x02;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;

constexpr DWORD DSBPLAY_LOOPING = 0x01;
constexpr DWORD DSBSTATUS_PLAYING = 0x01;
constexpr DWORD DSBSTATUS_LOOPING = 0x04;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x01;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x02;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;

// Result codes of the sound device (our own values in the error range).
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;

class IDirectSoundBuffer {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Locks `bytes` from `offset` (the whole buffer with DSBLOCK_ENTIREBUFFER);
  // a region running past the end wraps into a second region at offset 0.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
  virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
  // Stops; the play cursor stays where it was.
  virtual HRESULT Stop() = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  // Hundredths of a decibel of attenuation, -10000 (silent) to 0.
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  // -10000 (left) to 10000 (right): the other channel is attenuated by |pan|
  // hundredths of a decibel.
  virtual HRESULT SetPan(LONG pan) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  // Playback rate in Hz, 100 to 100000, applied at once.
  virtual HRESULT SetFrequency(DWORD frequency) = 0;
  virtual HRESULT GetFrequency(DWORD* frequency) = 0;
  virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;

 protected:
  virtual ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

class IDirectSound {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;

 protected:
  virtual ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

// Opens the default audio device of the host. Fails when the host has no
// audio (DSERR_NODRIVER) or when injected ("DirectSoundCreate").
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer);

// Plays a wave file through the mixer; with flags 0 it returns only when the
// sound has finished. Gives FALSE when the file cannot be played.
constexpr UINT SND_SYNC = 0x0000;
BOOL sndPlaySoundA(LPCSTR fileName, UINT flags);
