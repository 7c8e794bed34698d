// ktSound::LoadObject: a wave from a file beside the program (or a resource
// of the same name) into the lowest free slot, as 1 to 10 duplicates.
#include <cstdio>
#include <cstring>

#include "app/report.h"
#include "app/system_utils.h"
#include "sound/effects_table.h"
#include "sound/records.h"
#include "sound/wave.h"
#include "sound/wave_resource.h"

namespace ktSound {
namespace {

constexpr const char* kCaption = "ktSound::LoadObject";
constexpr size_t kPathBytes = MAX_PATH;  // the platform's path limit

int Report(const char* message) { return ReportError(kCaption, message, 0); }

// The wave's format and samples, from the file or else from a resource.
struct Wave {
  WAVEFORMATEX* fileFormat = nullptr;
  uint8_t* fileData = nullptr;
  const WAVEFORMATEX* format = nullptr;
  const uint8_t* samples = nullptr;
  uint32_t size = 0;

  ~Wave() {
    FreeWaveBlock(fileFormat);
    FreeWaveBlock(fileData);
  }
};

bool ReadFromFile(const char* name, Wave& wave) {
  const char* directory = ktSystem::ModuleDirectory(0);
  if (!directory) return false;  // the program's directory cannot be had in full
  char path[kPathBytes];
  int n = std::snprintf(path, sizeof path, "%s%s", directory, name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return false;  // a path that does not fit is not tried
  if (ReadWaveFile(path, &wave.size, &wave.fileFormat, &wave.fileData) != 0) return false;
  wave.format = wave.fileFormat;
  wave.samples = wave.fileData;
  return true;
}

void CopyInto(IDirectSoundBuffer* buffer, const uint8_t* samples, uint32_t size) {
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  buffer->Lock(0, size, &p1, &n1, &p2, &n2, 0);
  if (p1) std::memcpy(p1, samples, n1);
  if (p2) std::memcpy(p2, samples + n1, n2);
  buffer->Unlock(p1, n1, p2, n2);
}

}  // namespace

int LoadInto(int32_t slotIndex, const char* name, int32_t mix) {
  Table& t = TableRecord();
  if (!t.available) return 0;
  if (!name) name = "";
  // The name is checked first: a name that cannot be stored loads nothing.
  if (std::strlen(name) >= static_cast<size_t>(kNameBytes)) return Report("ファイル名またはリソース名が長すぎます");
  int64_t m = mix < 0 ? -int64_t{mix} : int64_t{mix};
  if (m == 0) m = 1;  // a mix of 0 is one duplicate
  if (m > kMaxMix) return Report("ミックス数が多過ぎます");

  if (!t.rebuilding) {
    slotIndex = -1;
    for (int32_t i = 0; i < kSlotCount && slotIndex < 0; ++i)
      if (!t.slot[i].used) slotIndex = i;
    if (slotIndex < 0) return Report("オブジェクト数が多過ぎます");
  }
  Slot& s = t.slot[slotIndex];

  Wave wave;
  if (!ReadFromFile(name, wave) && !FindWaveResource(name, &wave.format, &wave.samples, &wave.size))
    return Report("WAVEリソースが見つかりません");

  s.mixCount = static_cast<int32_t>(m);
  s.echoState = mix <= 1 ? -1 : 0;
  if (!t.rebuilding) s.nextDup = 0;
  for (int32_t j = 0; j < s.mixCount; ++j) {
    Duplicate& d = s.dup[j];
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_SIZE;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = wave.size;
    desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(wave.format);
    d.buffer = nullptr;
    if (t.device->CreateSoundBuffer(&desc, &d.buffer, nullptr) != S_OK || !d.buffer) {
      d.buffer = nullptr;
      return Report("サウンドバッファが生成できません");
    }
    CopyInto(d.buffer, wave.samples, wave.size);
    if (!t.rebuilding) {
      DWORD frequency = 0;
      d.buffer->GetFrequency(&frequency);
      d.frequency = frequency;
      d.volume = 0;
      d.pan = 0;
      s.baseFrequency = frequency;
    } else {
      d.buffer->SetVolume(d.volume);
      d.buffer->SetFrequency(d.frequency);
      d.buffer->SetPan(d.pan);
    }
  }
  s.used = 1;
  if (t.rebuilding) return slotIndex;
  std::memcpy(s.name, name, std::strlen(name) + 1);
  return slotIndex;
}

int LoadObject(const char* name, int32_t mix) { return LoadInto(-1, name, mix); }

}  // namespace ktSound
