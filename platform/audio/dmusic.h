// The stand-in's DirectMusic-like music services: a performance that plays
// segments loaded from standard MIDI files through MIDI output ports. The
// default port is the software synthesizer, which renders into a streaming
// sound buffer handed to it with SetDirectSound. Game thread only.
#pragma once

#include <cstdint>

#include "platform/audio/dsound.h"
#include "platform/win_types.h"

using REFERENCE_TIME = int64_t;
using MUSIC_TIME = int32_t;

// Class and interface identifiers (the stand-in's own values).
inline constexpr CLSID CLSID_DirectMusicPerformance = {0x51A7C001, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x01}};
inline constexpr CLSID CLSID_DirectMusicLoader = {0x51A7C002, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x02}};
inline constexpr CLSID CLSID_DirectMusicSegment = {0x51A7C003, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x03}};
inline constexpr IID IID_IDirectMusicPerformance = {0x51A7C101, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x11}};
inline constexpr IID IID_IDirectMusicLoader = {0x51A7C102, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x12}};
inline constexpr IID IID_IDirectMusicSegment = {0x51A7C103, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x13}};
inline constexpr GUID GUID_DirectMusicAllTypes = {0x51A7C201, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x21}};
inline constexpr GUID GUID_PerfAutoDownload = {0x51A7C202, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x22}};
inline constexpr GUID GUID_StandardMIDIFile = {0x51A7C203, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x23}};
inline constexpr GUID GUID_Unload = {0x51A7C204, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x24}};
// The port of the software synthesizer, the machine's default output port.
inline constexpr GUID GUID_SoftwareSynthPort = {0x51A7C301, 0x3E21, 0x4B0F, {0x9A, 0x11, 0x5D, 0x30, 0x71, 0x0C, 0x2E, 0x31}};

constexpr HRESULT DMUS_E_LOADER_FAILEDOPEN = static_cast<HRESULT>(0x88781170u);
constexpr HRESULT DMUS_E_DRIVER_FAILED = static_cast<HRESULT>(0x88781101u);
constexpr HRESULT DMUS_E_NOT_FOUND = static_cast<HRESULT>(0x88781111u);

constexpr DWORD DMUS_PC_INPUTCLASS = 0;
constexpr DWORD DMUS_PC_OUTPUTCLASS = 1;
constexpr DWORD DMUS_PC_DLS = 0x1;
constexpr DWORD DMUS_PC_SOFTWARESYNTH = 0x80000000;

struct DMUS_PORTCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  GUID guidPort;
  DWORD dwClass;
  DWORD dwType;
  DWORD dwMemorySize;
  DWORD dwMaxChannelGroups;
  DWORD dwMaxVoices;
  DWORD dwMaxAudioChannels;
  DWORD dwEffectFlags;
  WCHAR wszDescription[128];
};
static_assert(sizeof(DMUS_PORTCAPS) == 308);

constexpr DWORD DMUS_PORTPARAMS_CHANNELGROUPS = 0x02;
constexpr DWORD DMUS_PORTPARAMS_EFFECTS = 0x20;

struct DMUS_PORTPARAMS {
  DWORD dwSize;
  DWORD dwValidParams;
  DWORD dwVoices;
  DWORD dwChannelGroups;
  DWORD dwAudioChannels;
  DWORD dwSampleRate;
  DWORD dwEffectFlags;
  BOOL fShare;
};
static_assert(sizeof(DMUS_PORTPARAMS) == 32);

constexpr DWORD DMUS_OBJ_CLASS = 0x02;
constexpr DWORD DMUS_OBJ_FILENAME = 0x10;
constexpr DWORD DMUS_OBJ_FULLPATH = 0x20;

// An object description; dwSize is DMUS_OBJECTDESC_SIZE (the record's size on
// the platform the program was written for) or sizeof.
struct DMUS_OBJECTDESC {
  DWORD dwSize;
  DWORD dwValidData;
  GUID guidObject;
  GUID guidClass;
  DWORD ftDate[2];
  DWORD vVersion[2];
  WCHAR wszName[64];
  WCHAR wszCategory[64];
  WCHAR wszFileName[260];
  int64_t llMemLength;
  uint8_t* pbMemData;
  void* pStream;
};
constexpr DWORD DMUS_OBJECTDESC_SIZE = 848;

class IDirectMusicPort {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // The synthesizer's output format and the buffer size it wants (in *bufferSize).
  virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD* formatSize, DWORD* bufferSize) = 0;
  // The synthesizer renders into `buffer` (a streaming buffer of `sound`).
  virtual HRESULT SetDirectSound(IDirectSound* sound, IDirectSoundBuffer* buffer) = 0;
  virtual HRESULT Activate(BOOL active) = 0;

 protected:
  virtual ~IDirectMusicPort() = default;
};

class IDirectMusic {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // S_OK and the port's description for index < port count, S_FALSE past the last.
  virtual HRESULT EnumPort(DWORD index, DMUS_PORTCAPS* caps) = 0;
  virtual HRESULT GetDefaultPort(GUID* port) = 0;
  virtual HRESULT CreatePort(REFCLSID port, DMUS_PORTPARAMS* params, IDirectMusicPort** created, void* outer) = 0;

 protected:
  virtual ~IDirectMusic() = default;
};

class IDirectMusicSegmentState {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirectMusicSegmentState() = default;
};

class IDirectMusicPerformance;

class IDirectMusicSegment {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetParam(REFGUID type, DWORD group, DWORD index, MUSIC_TIME time, void* param) = 0;
  virtual HRESULT SetRepeats(DWORD repeats) = 0;

 protected:
  virtual ~IDirectMusicSegment() = default;
};

class IDirectMusicPerformance {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Creates the DirectMusic object when *music is null and hands it back.
  virtual HRESULT Init(IDirectMusic** music, IDirectSound* sound, HWND window) = 0;
  virtual HRESULT SetGlobalParam(REFGUID type, void* data, DWORD size) = 0;
  virtual HRESULT PlaySegment(IDirectMusicSegment* segment, DWORD flags, REFERENCE_TIME start,
                              IDirectMusicSegmentState** state) = 0;
  // S_OK while the segment (or the state) plays, S_FALSE otherwise.
  virtual HRESULT IsPlaying(IDirectMusicSegment* segment, IDirectMusicSegmentState* state) = 0;
  // With no segment and no state: stops everything.
  virtual HRESULT Stop(IDirectMusicSegment* segment, IDirectMusicSegmentState* state, MUSIC_TIME time,
                       DWORD flags) = 0;
  virtual HRESULT CloseDown() = 0;
  virtual HRESULT AddPort(IDirectMusicPort* port) = 0;
  virtual HRESULT RemovePort(IDirectMusicPort* port) = 0;
  virtual HRESULT AssignPChannelBlock(DWORD block, IDirectMusicPort* port, DWORD group) = 0;

 protected:
  virtual ~IDirectMusicPerformance() = default;
};

class IDirectMusicLoader {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT SetSearchDirectory(REFGUID classes, const WCHAR* path, BOOL clear) = 0;
  // Loads a segment from desc->wszFileName (relative to the search directory).
  virtual HRESULT GetObject(DMUS_OBJECTDESC* desc, REFIID iid, void** object) = 0;
  virtual HRESULT ClearCache(REFGUID classes) = 0;

 protected:
  virtual ~IDirectMusicLoader() = default;
};
