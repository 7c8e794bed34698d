// The DirectMusic object: the port list and port creation; the ports.
#include <cstring>
#include <optional>

#include "platform/audio/dmusic_internal.h"
#include "platform/audio/midi_ports.h"
#include "platform/diagnostics.h"
#include "platform/service_lifecycle.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {
// A port list a test set in place of the synthesizer's one port.
struct PortsForTest {
  // Unset means the synthesizer's own port is listed; a set but empty vector means a machine with
  // no ports at all.
  std::optional<std::vector<MidiPortForTest>> ports;
  std::optional<GUID> defaultPort;
};
ServiceRecord<PortsForTest> g_testPorts;
}  // namespace

void StartMidiPorts() { g_testPorts.Make(); }
void StopMidiPorts() { g_testPorts.Free(); }

// Each call replaces both settings, so a null defaultPort also clears one left by an earlier call
// and brings back the synthesizer's.
void SetMidiPortsForTest(std::vector<MidiPortForTest> ports, const GUID* defaultPort) {
  g_testPorts->ports = std::move(ports);
  if (defaultPort)
    g_testPorts->defaultPort = *defaultPort;
  else
    g_testPorts->defaultPort.reset();
}

}  // namespace platform

namespace platform::audio {
namespace {

std::vector<MidiPortForTest> ListedPorts() {
  if (g_testPorts->ports) return *g_testPorts->ports;
  std::string name = Synthesizer::Description();
  // The description is widened one char at a time, which is right only for ASCII text.
  return {MidiPortForTest{GUID_SoftwareSynthPort, DMUS_PC_OUTPUTCLASS,
                          std::u16string(name.begin(), name.end())}};
}

class DirectMusic final : public RefCounted<IDirectMusic> {
 public:
  HRESULT EnumPort(DWORD index, DMUS_PORTCAPS* caps) override {
    if (!caps || caps->dwSize != sizeof(DMUS_PORTCAPS)) return E_INVALIDARG;
    if (ShouldFail("IDirectMusic::EnumPort")) return E_FAIL;
    std::vector<MidiPortForTest> ports = ListedPorts();
    // S_FALSE is a success code, so an enumerating loop has to compare with S_OK to notice the
    // end.
    if (index >= ports.size()) return S_FALSE;
    const MidiPortForTest& port = ports[index];
    // Everything after the caller's dwSize is cleared, 304 of the 308 bytes, so fields not set
    // below read as zero.
    std::memset(reinterpret_cast<uint8_t*>(caps) + sizeof(DWORD), 0, sizeof(DMUS_PORTCAPS) - sizeof(DWORD));
    caps->guidPort = port.guid;
    caps->dwClass = port.portClass;
    bool synth = port.guid == GUID_SoftwareSynthPort;
    caps->dwFlags = synth ? DMUS_PC_DLS | DMUS_PC_SOFTWARESYNTH : 0;
    caps->dwMaxChannelGroups = synth ? 1 : 1;
    caps->dwMaxVoices = synth ? kPolyphony : 0;
    caps->dwMaxAudioChannels = synth ? 2 : 0;
    // At most 127 characters are copied, leaving room for the terminator in the 128-element array.
    size_t n = port.description.size() < 127 ? port.description.size() : 127;
    std::memcpy(caps->wszDescription, port.description.data(), n * sizeof(WCHAR));
    caps->wszDescription[n] = 0;
    return S_OK;
  }

  HRESULT GetDefaultPort(GUID* port) override {
    if (!port) return E_POINTER;
    *port = g_testPorts->defaultPort ? *g_testPorts->defaultPort : GUID_SoftwareSynthPort;
    return S_OK;
  }

  HRESULT CreatePort(REFCLSID guid, DMUS_PORTPARAMS* params, IDirectMusicPort** created, void*) override {
    if (!created) return E_POINTER;
    *created = nullptr;
    if (!params || params->dwSize != sizeof(DMUS_PORTPARAMS)) return E_INVALIDARG;
    if (ShouldFail("IDirectMusic::CreatePort")) return DMUS_E_DRIVER_FAILED;
    bool listed = false;
    // Creation follows the same list as EnumPort, so a test list without the synthesizer also
    // makes it impossible to create.
    for (const auto& port : ListedPorts()) listed = listed || port.guid == guid;
    if (!listed) return DMUS_E_NOT_FOUND;
    // Stays null for any other listed port, which then answers E_NOTIMPL to GetFormat and
    // SetDirectSound.
    std::shared_ptr<Synthesizer> synth;
    if (guid == GUID_SoftwareSynthPort) {
      synth = Synthesizer::Shared();
      if (!synth) return DMUS_E_DRIVER_FAILED;  // no SoundFont: the synthesizer cannot start
    }
    *created = new MidiPort(guid, std::move(synth));
    return S_OK;
  }
};

}  // namespace

IDirectMusic* NewDirectMusic() { return new DirectMusic(); }

MidiPort::~MidiPort() {
  if (buffer_) {
    // The source is detached before the release because the buffer may live on through other
    // references and must not keep pulling from the synthesizer.
    buffer_->SetSource(nullptr);
    buffer_->Release();
  }
}

HRESULT MidiPort::GetFormat(WAVEFORMATEX* format, DWORD* formatSize, DWORD* bufferSize) {
  if (!synth_) return E_NOTIMPL;
  // formatSize works both ways: the caller passes the room it has and gets back the size written.
  if (!formatSize || *formatSize < sizeof(WAVEFORMATEX) || !format) return E_INVALIDARG;
  if (ShouldFail("IDirectMusicPort::GetFormat")) return E_FAIL;
  *format = WAVEFORMATEX{};
  format->wFormatTag = WAVE_FORMAT_PCM;
  format->nChannels = 2;
  format->nSamplesPerSec = kSynthRate;
  format->wBitsPerSample = 16;
  // Two channels of 16 bits make 4 bytes per frame.
  format->nBlockAlign = 4;
  format->nAvgBytesPerSec = kSynthRate * 4;
  *formatSize = sizeof(WAVEFORMATEX);
  if (bufferSize) *bufferSize = format->nAvgBytesPerSec;  // one second
  return S_OK;
}

HRESULT MidiPort::SetDirectSound(IDirectSound*, IDirectSoundBuffer* buffer) {
  if (!synth_) return E_NOTIMPL;
  if (ShouldFail("IDirectMusicPort::SetDirectSound")) return E_FAIL;
  auto* ours = dynamic_cast<SoundBuffer*>(buffer);
  // A null buffer is valid and just detaches the current one. The test comes before the detaching,
  // so a refused buffer leaves the old connection working.
  if (buffer && (!ours || ours->IsPrimary())) return E_INVALIDARG;
  if (buffer_) {
    buffer_->SetSource(nullptr);
    buffer_->Release();
    buffer_ = nullptr;
  }
  if (ours) {
    // If the same buffer is set again, the port's old reference is already gone at this point, and
    // the caller's own reference keeps the buffer alive.
    ours->AddRef();
    synth_->Silence();  // the new buffer hears nothing that played before it
    ours->SetSource(synth_);
    buffer_ = ours;
    // Together with Activate this lets the two calls come in either order: whichever is second
    // starts the looping playback.
    if (active_) buffer_->Play(0, 0, DSBPLAY_LOOPING);
  }
  return S_OK;
}

HRESULT MidiPort::Activate(BOOL active) {
  if (ShouldFail("IDirectMusicPort::Activate")) return E_FAIL;
  // The flag is kept even without a buffer, so that SetDirectSound can start playback later.
  active_ = active != FALSE;
  if (buffer_) {
    if (active_)
      buffer_->Play(0, 0, DSBPLAY_LOOPING);
    else
      buffer_->Stop();
  }
  return S_OK;
}

}  // namespace platform::audio
