// ktMusic: playing, stopping and the end of a piece with either back end,
// and the layer's shutdown.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/layer_hooks.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "platform/audio/com.h"
#include "platform/audio/mci.h"
#include "platform/com_release.h"
#include "platform/system.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "sound/music.h"
#include "sound/music_state.h"
#include "sound/records.h"

namespace ktMusic {
namespace {

constexpr DWORD kEndlessRepeats = 9999999;

void Send(const char* command, HWND window = nullptr) { mciSendStringA(command, nullptr, 0, window); }

// CP932 to UTF-16 into a fixed field of `capacity` characters; false when it
// does not fit with its terminator.
bool ToWide(const std::string& text, WCHAR* out, size_t capacity) {
  std::u16string wide = platform::Cp932ToUtf16(text);
  if (wide.size() >= capacity) return false;
  std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
  out[wide.size()] = 0;
  return true;
}

void ReleaseSegment(State& st) {
  platform::ReleaseAndClear(st.segmentState);
  platform::ReleaseAndClear(st.segment);
}

void PlayDirectMusic(State& st, const char* name) {
  st.performance->Stop(nullptr, nullptr, 0, 0);
  ReleaseSegment(st);

  // A directory that cannot be had in full, or that does not fit, plays
  // nothing: the piece is never looked up in another folder.
  const char* module = ktSystem::ModuleDirectory(0);
  if (!module) return;
  std::string directory = module;
  if (!directory.empty() && directory.back() == '/') directory.pop_back();
  WCHAR path[MAX_PATH];
  if (!ToWide(directory, path, MAX_PATH)) return;
  st.loader->SetSearchDirectory(GUID_DirectMusicAllTypes, path, FALSE);

  DMUS_OBJECTDESC desc{};
  desc.dwSize = DMUS_OBJECTDESC_SIZE;
  desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_FILENAME;
  desc.guidClass = CLSID_DirectMusicSegment;
  void* object = nullptr;
  if (ToWide(name, desc.wszFileName, 260) &&
      SUCCEEDED(st.loader->GetObject(&desc, IID_IDirectMusicSegment, &object)) && object) {
    st.segment = static_cast<IDirectMusicSegment*>(object);
    st.segment->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFF, 0, 0, st.performance);
    st.segment->SetRepeats(st.repeat ? kEndlessRepeats : 0);
    st.performance->PlaySegment(st.segment, 0, 0, &st.segmentState);
    ktSystem::SetMusicPollTime(timeGetTime() + 3000);
  }
}

void PlayMci(State& st, const char* name) {
  const char* directory = ktSystem::ModuleDirectory(0);
  char open[MAX_PATH + 64];
  int n = directory ? std::snprintf(open, sizeof open, "open \"%s%s\" type sequencer alias midi", directory, name) : -1;
  if (st.playing) Stop();
  if (n >= 0 && static_cast<size_t>(n) < sizeof open) Send(open);  // a path that does not fit is not opened
  Send("seek midi to start");
  Send("play midi notify", Shell.MainWindow);
}

}  // namespace

void Play(const char* name, int32_t repeat) {
  RegisterWithShell();  // a piece played before Init still has its end noticed
  State& st = MusicRecord();
  if (!name) name = "";
  if (st.directMusicMode) {
    st.repeat = repeat;  // read while the segment is prepared
    PlayDirectMusic(st, name);
  } else {
    PlayMci(st, name);
  }
  st.repeat = repeat;
  st.playing = 1;
}

void Stop() {
  State& st = MusicRecord();
  if (!st.playing) return;
  if (st.directMusicMode) {
    st.performance->Stop(nullptr, nullptr, 0, 0);
    ReleaseSegment(st);
  } else {
    Send("stop midi");
    Send("close midi");
  }
  st.playing = 0;
}

void EndOfPiece() {
  State& st = MusicRecord();
  if (st.directMusicMode) return;
  if (st.repeat == 0) {
    Stop();
    return;
  }
  Send("seek midi to start");
  Send("play midi notify", Shell.MainWindow);
}

void Close() {
  State& st = MusicRecord();
  if (!st.directMusicMode) {
    Send("stop midi");
    Send("close midi");
  }
  // Every record is freed, also one whose port had an empty description.
  for (PortEntry& e : st.ports) {
    if (e.caps) LocalFree(e.caps);
    e.caps = nullptr;
    e.name[0] = '\0';
  }
  if (st.loader) st.loader->ClearCache(GUID_DirectMusicAllTypes);
  platform::ReleaseAndClear(st.loader);
  platform::ReleaseAndClear(st.segmentState);
  if (st.segment) st.segment->SetParam(GUID_Unload, 0xFFFFFFFF, 0, 0, st.performance);
  platform::ReleaseAndClear(st.segment);
  if (st.performance) {
    st.performance->Stop(nullptr, nullptr, 0, 0);
    st.performance->CloseDown();
  }
  platform::ReleaseAndClear(st.performance);
  platform::ReleaseAndClear(st.port);
  platform::ReleaseAndClear(st.music);
  if (st.comStarted) {
    CoUninitialize();
    st.comStarted = 0;
  }
  st.playing = 0;
  st.slotZeroBuffer = 0;
}

void RegisterWithShell() { ktSystem::SetMusicHooks(ktSystem::MusicHooks{Notified, CheckEnd}); }

void Notified(WPARAM wParam) {
  if (wParam != MCI_NOTIFY_SUCCESSFUL || !MusicRecord().playing) return;
  char reply[32] = "";
  mciSendStringA("status midi mode", reply, sizeof reply, nullptr);
  if (reply[0] == 's' && reply[1] == 't') EndOfPiece();
}

void CheckEnd() {
  if (Playing() && Repeat() == 0 && DirectMusicMode() && static_cast<uint32_t>(timeGetTime()) >= Shell.MusicPollTime) {
    if (IsSegmentPlaying() != S_OK) Stop();
    ktSystem::SetMusicPollTime(timeGetTime() + 1000);
  }
}

int32_t Playing() { return MusicRecord().playing; }
int32_t Repeat() { return MusicRecord().repeat; }
int32_t DirectMusicMode() { return MusicRecord().directMusicMode; }

HRESULT IsSegmentPlaying() {
  State& st = MusicRecord();
  if (!st.performance) return S_FALSE;
  return st.performance->IsPlaying(st.segment, st.segmentState);
}

}  // namespace ktMusic
