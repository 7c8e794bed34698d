// ktMusic::Init and ktMusic::Port: the choice of back end, the port list and
// the opening of a MIDI output port.
#include <cstring>
#include <string>

#include "app/report.h"
#include "platform/audio/com.h"
#include "platform/com_release.h"
#include "platform/system.h"
#include "platform/text_encoding.h"
#include "sound/effects_table.h"
#include "sound/music.h"
#include "sound/music_state.h"
#include "sound/records.h"

namespace ktMusic {
namespace {

int PortFailed() { return ReportError("ktMusic::Port", "MIDIポートが使えません", 0); }

DWORD RateOf(int32_t rateCode) {
  switch (rateCode) {
    case 8: return 8000;
    case 11: return 11025;
    case 22: return 22050;
    case 44: return 44100;
    default: return static_cast<DWORD>(rateCode);
  }
}

// The port's name: its description in the ANSI code page, cut to 31 bytes.
void StoreName(PortEntry& entry, const DMUS_PORTCAPS& caps) {
  // The scan is bounded because a description that fills all 128 units need not have a terminator.
  size_t n = 0;
  while (n < 128 && caps.wszDescription[n]) ++n;
  std::string ansi = platform::Utf16ToCp932(std::u16string_view(caps.wszDescription, n));
  if (ansi.size() > 2047) ansi.resize(2047);  // the conversion buffer holds 2048 bytes
  // kPortNameBytes includes the terminator, so a longer name keeps one byte less than that.
  size_t keep = ansi.size() < kPortNameBytes ? ansi.size() : kPortNameBytes - 1;
  std::memcpy(entry.name, ansi.data(), keep);
  entry.name[keep] = '\0';
}

// Lists the output ports. False when a record cannot be allocated (reported).
bool ListPorts(State& st, const GUID& defaultGuid) {
  st.portCount = 0;
  // i counts enumerated ports and portCount only the listed ones, so a skipped port advances i
  // alone. defaultPort is therefore an index into st.ports, not an enumeration index.
  for (DWORD i = 0;; ++i) {
    // Each listed port keeps its own record, so a new one is allocated per call; records that are
    // not kept are freed at once.
    auto* caps = static_cast<DMUS_PORTCAPS*>(LocalAlloc(LPTR, sizeof(DMUS_PORTCAPS)));
    if (!caps) {
      ReportError("ktMusic::Init", "MIDI出力ポート検索ができません", 0);
      return false;
    }
    caps->dwSize = sizeof(DMUS_PORTCAPS);
    // The end of the list is reported as S_FALSE, which is a success code, so a FAILED test would
    // never end the loop.
    if (st.music->EnumPort(i, caps) != S_OK) {
      LocalFree(caps);
      return true;
    }
    if (caps->dwClass != DMUS_PC_OUTPUTCLASS) {
      LocalFree(caps);
      continue;
    }
    PortEntry& entry = st.ports[st.portCount];
    entry.caps = caps;
    StoreName(entry, *caps);
    if (caps->guidPort == defaultGuid) st.defaultPort = st.portCount;
    // Stops as soon as the table is full, before another entry could be written past its end.
    if (++st.portCount == kMaxPorts) return true;
  }
}

}  // namespace

State& MusicRecord() {
  static State state;
  return state;
}

const State& Music() { return MusicRecord(); }

// Overwrites the pointers without releasing anything, so everything must be released first; Holds
// tells whether something is left.
void ResetState() { MusicRecord() = State{}; }

bool Holds() {
  const State& st = MusicRecord();
  if (st.comStarted || st.music || st.performance || st.loader || st.port || st.segment || st.segmentState) return true;
  // Outside DirectMusic mode a playing piece shows in none of the pointers above, so the playing
  // flag stands for it.
  if (!st.directMusicMode && st.playing) return true;
  for (const PortEntry& e : st.ports)
    if (e.caps) return true;
  return false;
}

// Returns 1 only when DirectMusic is ready. On a failure directMusicMode stays 0 and whatever was
// already created stays in the state, where Holds still counts it.
int Init() {
  RegisterWithShell();
  State& st = MusicRecord();
  st.repeat = 1;
  st.portCount = -1;
  st.defaultPort = -1;
  for (PortEntry& e : st.ports) e.caps = nullptr, e.name[0] = '\0';
  st.playing = 0;
  st.slotZeroBuffer = 0;
  st.directMusicMode = 0;

  if (FAILED(CoInitialize(nullptr))) return 0;
  // Recorded at once, since a successful CoInitialize, S_FALSE included, must be balanced by
  // CoUninitialize even if a later step fails.
  st.comStarted = 1;
  void* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IID_IDirectMusicPerformance, &object)) ||
      !object)
    return 0;
  st.performance = static_cast<IDirectMusicPerformance*>(object);
  if (FAILED(st.performance->Init(&st.music, nullptr, nullptr)) || !st.music) return 0;
  object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IID_IDirectMusicLoader, &object)) ||
      !object)
    return 0;
  st.loader = static_cast<IDirectMusicLoader*>(object);

  GUID defaultGuid{};
  st.music->GetDefaultPort(&defaultGuid);
  if (!ListPorts(st, defaultGuid)) return 0;

  BOOL on = TRUE;
  // With automatic download on, the performance sends a segment's instruments to the port when the
  // segment is played.
  if (FAILED(st.performance->SetGlobalParam(GUID_PerfAutoDownload, &on, sizeof on))) return 0;
  // Must come before the call to Port, which returns at once unless this mode is set. Port's
  // result does not change what Init returns.
  st.directMusicMode = 1;
  Port(-1, 2, 22, 8);
  return 1;
}

int Port(int32_t port, int32_t channels, int32_t rateCode, int32_t bits) {
  State& st = MusicRecord();
  if (!st.directMusicMode) return 0;
  // The performance has to let go of the old port before the reference to it is released.
  if (st.port) st.performance->RemovePort(st.port);
  platform::ReleaseAndClear(st.port);
  DMUS_PORTPARAMS params{};
  params.dwSize = sizeof params;
  // Only members flagged here are taken from params: one channel group, which is 16 MIDI channels,
  // and no effects.
  params.dwValidParams = DMUS_PORTPARAMS_CHANNELGROUPS | DMUS_PORTPARAMS_EFFECTS;
  params.dwChannelGroups = 1;
  params.dwEffectFlags = 0;
  // If no default port was listed, -1 maps to -1 again and the range check below rejects it.
  int32_t index = port == -1 ? st.defaultPort : port;
  if (index < 0 || index >= st.portCount || !st.ports[index].caps) return PortFailed();
  if (FAILED(st.music->CreatePort(st.ports[index].caps->guidPort, &params, &st.port, nullptr)) || !st.port) {
    st.port = nullptr;
    return PortFailed();
  }

  ktSound::Table& sound = ktSound::TableRecord();
  ktSound::Slot& slot0 = sound.slot[0];
  if (index == st.defaultPort) {
    ktSound::Duplicate& d = slot0.dup[0];
    // Frees the buffer of an earlier call, so that the default port can be opened repeatedly.
    platform::ReleaseAndClear(d.buffer);
    WAVEFORMATEX format{};
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_SIZE;
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.lpwfxFormat = &format;
    DWORD formatSize = sizeof format;
    if (FAILED(st.port->GetFormat(&format, &formatSize, &desc.dwBufferBytes))) {
      DWORD rate = RateOf(rateCode);
      format = WAVEFORMATEX{};
      format.wFormatTag = WAVE_FORMAT_PCM;
      format.nChannels = static_cast<WORD>(channels);
      format.nSamplesPerSec = rate;
      format.wBitsPerSample = static_cast<WORD>(bits);
      // Two channels at 8 bits and rate code 22 give a block of 2 bytes and 44100 bytes per
      // second; the buffer then holds one second of sound.
      format.nBlockAlign = static_cast<WORD>((bits / 8) * channels);
      format.nAvgBytesPerSec = format.nBlockAlign * rate;
      desc.dwBufferBytes = format.nAvgBytesPerSec;
    }
    // Needs the device that ktSound::Init creates, so the effects must be started before the
    // default port can open.
    if (!sound.device || FAILED(sound.device->CreateSoundBuffer(&desc, &d.buffer, nullptr)) || !d.buffer) {
      d.buffer = nullptr;
      return PortFailed();
    }
    // Marked used so that LoadObject does not choose slot 0; echoState -1 keeps a play with dup -2
    // from starting an echo on the music.
    slot0.used = 1;
    slot0.mixCount = 1;
    slot0.echoState = -1;
    slot0.nextDup = 0;
    DWORD frequency = 0;
    d.buffer->GetFrequency(&frequency);
    d.frequency = frequency;
    slot0.baseFrequency = frequency;
    d.volume = 0;
    d.pan = 0;
    // Rebuild compares against this exact name to skip the slot, so both strings must stay the
    // same.
    std::strcpy(slot0.name, "DirectMusic");
    // Has to come before Activate, because an active synthesizer no longer accepts a new buffer.
    if (FAILED(st.port->SetDirectSound(sound.device, d.buffer))) return PortFailed();
    st.slotZeroBuffer = 1;
  } else {
    // Slot 0 stays reserved for this port too, though its sound does not pass through the slot's
    // buffer.
    slot0.used = 1;
    st.slotZeroBuffer = 0;
  }
  if (FAILED(st.port->Activate(TRUE))) return PortFailed();
  if (FAILED(st.performance->AddPort(st.port))) return PortFailed();
  // Maps performance channels 0 to 15 to channel group 1, the only group requested above; groups
  // count from 1, blocks from 0.
  if (FAILED(st.performance->AssignPChannelBlock(0, st.port, 1))) return PortFailed();
  return 1;
}

}  // namespace ktMusic
