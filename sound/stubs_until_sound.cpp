// Placeholder sound and music layers: silent until the real layers replace this file.
#include "sound/effects.h"
#include "sound/music.h"

namespace ktSound {
int Init() { return 0; }
void ResetSlots() {}
int LoadObject(const char*, int32_t) { return 0; }
void Play(int32_t, int32_t) {}
void Release() {}
}  // namespace ktSound

namespace ktMusic {
int Init() { return 0; }
void Play(const char*, int32_t) {}
void Stop() {}
void EndOfPiece() {}
void Close() {}
int32_t Playing() { return 0; }
int32_t Repeat() { return 1; }
int32_t DirectMusicMode() { return 0; }
HRESULT IsSegmentPlaying() { return S_FALSE; }
}  // namespace ktMusic

#include "platform/audio/mci.h"
MCIERROR mciSendStringA(LPCSTR, LPSTR returnString, UINT returnLength, HWND) {
  if (returnString && returnLength) returnString[0] = '\0';
  return 0;
}
