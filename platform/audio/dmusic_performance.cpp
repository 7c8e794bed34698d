// The performance, its segments and the loader.
#include <algorithm>
#include <string>

#include "platform/audio/dmusic_internal.h"
#include "platform/audio/midi_file.h"
#include "platform/diagnostics.h"
#include "platform/text_encoding.h"

namespace platform::audio {
namespace {

// Plays segments through the first of its ports that has an active, buffered synthesizer.
// PlaySegment remembers that synthesizer in synth_, and IsPlaying, Stop and CloseDown use the
// remembered one, so they still reach the piece after the port has been deactivated or removed.
class Performance final : public RefCounted<IDirectMusicPerformance> {
 public:
  HRESULT Init(IDirectMusic** music, IDirectSound*, HWND) override {
    if (ShouldFail("IDirectMusicPerformance::Init")) return E_FAIL;
    // A repeated Init keeps the DirectMusic object made by the first.
    if (!music_) music_ = NewDirectMusic();
    if (music) {
      // The caller gets a reference of its own to release. An object passed in is left as it is
      // and not adopted.
      if (*music == nullptr) {
        music_->AddRef();
        *music = music_;
      }
    }
    return S_OK;
  }

  HRESULT SetGlobalParam(REFGUID type, void* data, DWORD size) override {
    if (ShouldFail("IDirectMusicPerformance::SetGlobalParam")) return E_FAIL;
    if (!data || size == 0) return E_INVALIDARG;
    // Other parameter types, or a size that does not match, are accepted without effect.
    if (type == GUID_PerfAutoDownload && size == sizeof(BOOL)) autoDownload_ = *static_cast<BOOL*>(data) != FALSE;
    return S_OK;
  }

  HRESULT PlaySegment(IDirectMusicSegment* segment, DWORD, REFERENCE_TIME, IDirectMusicSegmentState** state) override {
    if (state) *state = nullptr;
    // The cast yields null both for a null segment and for another implementation's object, so one
    // test covers both.
    auto* ours = dynamic_cast<Segment*>(segment);
    if (!ours) return E_POINTER;
    uint32_t piece = 0;
    std::shared_ptr<Synthesizer> synth = SoundingSynth();
    if (synth) {
      // The repeat count is reduced to yes or no here: SetRepeats(1) and SetRepeats(5) load the
      // piece alike.
      piece = synth->Load(ours->Score(), ours->Repeats() > 0, nullptr);
      if (piece) synth->Play(piece);
      synth_ = synth;
    }
    // Without a sounding port the segment plays nowhere and is not playing.
    ours->lastPiece = piece;
    // A play that sounded nowhere leaves the previous number, so Stop without arguments and
    // CloseDown still find the piece that did start.
    if (piece) lastPiece_ = piece;
    // The state is handed out even for piece 0, and the caller owns its one reference.
    if (state) *state = new SegmentState(piece);
    return S_OK;
  }

  HRESULT IsPlaying(IDirectMusicSegment* segment, IDirectMusicSegmentState* state) override {
    uint32_t piece = 0;
    // The state is preferred over the segment because it names one particular play, whereas the
    // segment knows only its latest.
    if (auto* s = dynamic_cast<SegmentState*>(state))
      piece = s->piece;
    else if (auto* seg = dynamic_cast<Segment*>(segment))
      piece = seg->lastPiece;
    else
      return E_POINTER;
    return synth_ && synth_->IsPlaying(piece) ? S_OK : S_FALSE;
  }

  HRESULT Stop(IDirectMusicSegment* segment, IDirectMusicSegmentState* state, MUSIC_TIME, DWORD) override {
    if (!synth_) return S_OK;
    if (auto* s = dynamic_cast<SegmentState*>(state))
      synth_->Stop(s->piece);
    else if (auto* seg = dynamic_cast<Segment*>(segment))
      synth_->Stop(seg->lastPiece);
    else
      synth_->Stop(lastPiece_);
    return S_OK;
  }

  HRESULT CloseDown() override {
    // The unload needs synth_, so it comes before the reset.
    if (synth_) synth_->Unload(lastPiece_);
    synth_.reset();
    for (auto* port : ports_) port->Release();
    ports_.clear();
    if (music_) {
      music_->Release();
      music_ = nullptr;
    }
    return S_OK;
  }

  HRESULT AddPort(IDirectMusicPort* port) override {
    if (ShouldFail("IDirectMusicPerformance::AddPort")) return E_FAIL;
    auto* ours = dynamic_cast<MidiPort*>(port);
    if (!ours) return E_POINTER;
    // Refusing duplicates keeps it at one reference per listed port, which RemovePort and
    // CloseDown each give back once.
    if (std::find(ports_.begin(), ports_.end(), ours) != ports_.end()) return E_INVALIDARG;
    ours->AddRef();
    ports_.push_back(ours);
    return S_OK;
  }

  HRESULT RemovePort(IDirectMusicPort* port) override {
    // A null or foreign port casts to null, which AddPort never stores, so it ends as
    // E_INVALIDARG.
    auto it = std::find(ports_.begin(), ports_.end(), dynamic_cast<MidiPort*>(port));
    if (it == ports_.end()) return E_INVALIDARG;
    (*it)->Release();
    // The Release above may have destroyed the port; erasing only drops the pointer and does not
    // touch the object.
    ports_.erase(it);
    return S_OK;
  }

  HRESULT AssignPChannelBlock(DWORD, IDirectMusicPort* port, DWORD group) override {
    if (ShouldFail("IDirectMusicPerformance::AssignPChannelBlock")) return E_FAIL;
    auto it = std::find(ports_.begin(), ports_.end(), dynamic_cast<MidiPort*>(port));
    // The assignment is only checked, not recorded: the port must have been added, and groups
    // count from 1.
    if (it == ports_.end() || group == 0) return E_INVALIDARG;
    return S_OK;
  }

 private:
  // Running this after an explicit CloseDown is harmless, as that leaves the synthesizer, port
  // list and music object empty.
  ~Performance() override { CloseDown(); }

  std::shared_ptr<Synthesizer> SoundingSynth() const {
    for (auto* port : ports_)
      if (auto synth = port->SoundingSynth()) return synth;
    return nullptr;
  }

  IDirectMusic* music_ = nullptr;
  std::vector<MidiPort*> ports_;
  std::shared_ptr<Synthesizer> synth_;
  bool autoDownload_ = false;
  uint32_t lastPiece_ = 0;  // the piece this performance started last
};

class Loader final : public RefCounted<IDirectMusicLoader> {
 public:
  HRESULT SetSearchDirectory(REFGUID, const WCHAR* path, BOOL) override {
    if (!path) return E_POINTER;
    // The path is kept in UTF-8 for later GetObject calls; passing through CP932 limits it to that
    // character set.
    directory_ = Cp932ToUtf8(Utf16ToCp932(path));
    return S_OK;
  }

  HRESULT GetObject(DMUS_OBJECTDESC* desc, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!desc || (desc->dwSize != DMUS_OBJECTDESC_SIZE && desc->dwSize != sizeof(DMUS_OBJECTDESC))) return E_INVALIDARG;
    if (!(desc->dwValidData & DMUS_OBJ_FILENAME)) return DMUS_E_LOADER_FAILEDOPEN;
    if ((desc->dwValidData & DMUS_OBJ_CLASS) && !(desc->guidClass == CLSID_DirectMusicSegment)) return E_INVALIDARG;
    if (!(iid == IID_IDirectMusicSegment)) return E_NOINTERFACE;
    // The scan stops at the array's end, so a name without a terminator is refused instead of read
    // past; 259 characters is the longest accepted.
    size_t n = 0;
    while (n < 260 && desc->wszFileName[n]) ++n;
    if (n == 260) return E_INVALIDARG;
    std::string name = Cp932ToUtf8(Utf16ToCp932(std::u16string_view(desc->wszFileName, n)));
    std::string path = name;
    // With directory "music", "bg.mid" becomes "music/bg.mid"; names marked as full paths or
    // starting with a slash stay unchanged.
    if (!(desc->dwValidData & DMUS_OBJ_FULLPATH) && !name.empty() && name[0] != '/')
      path = directory_.empty() ? name : directory_ + "/" + name;
    std::shared_ptr<const MidiScore> score = LoadMidiFile(path);
    if (!score) return DMUS_E_LOADER_FAILEDOPEN;
    *object = static_cast<IDirectMusicSegment*>(new Segment(std::move(score)));
    return S_OK;
  }

  HRESULT ClearCache(REFGUID) override { return S_OK; }

 private:
  std::string directory_;
};

}  // namespace

HRESULT Segment::SetParam(REFGUID type, DWORD, DWORD, MUSIC_TIME, void*) {
  // Both types are acknowledged without doing anything, and param is not read.
  if (type == GUID_StandardMIDIFile || type == GUID_Unload) return S_OK;
  return DMUS_E_NOT_FOUND;
}

HRESULT Segment::SetRepeats(DWORD repeats) {
  repeats_ = repeats;
  return S_OK;
}

IDirectMusicPerformance* NewPerformance() { return new Performance(); }
IDirectMusicLoader* NewLoader() { return new Loader(); }

}  // namespace platform::audio
