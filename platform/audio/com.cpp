/*
 * Keeps a count of component users and creates music objects only while that count is above zero.
 * StartCom makes the record holding the count, so it must run before the other calls, and StopCom
 * frees it.
 */
#include "platform/audio/com.h"

#include "platform/audio/dmusic_internal.h"
#include "platform/diagnostics.h"
#include "platform/service_lifecycle.h"

namespace {
struct ComState {
  int users = 0;  // CoInitialize calls not yet matched by CoUninitialize
};
platform::ServiceRecord<ComState> g_com;
}  // namespace

namespace platform {
void StartCom() { g_com.Make(); }
void StopCom() { g_com.Free(); }
}  // namespace platform

HRESULT CoInitialize(void*) {
  if (platform::ShouldFail("CoInitialize")) return E_FAIL;
  // The first user gets S_OK and later ones S_FALSE, which is also a success code and needs its
  // own CoUninitialize.
  return g_com->users++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  // Surplus calls leave the count at zero.
  if (g_com->users > 0) --g_com->users;
}

HRESULT CoCreateInstance(REFCLSID clsid, void*, DWORD, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (g_com->users == 0) return CO_E_NOTINITIALIZED;
  if (clsid == CLSID_DirectMusicPerformance) {
    if (platform::ShouldFail("CoCreateInstance(DirectMusicPerformance)")) return REGDB_E_CLASSNOTREG;
    if (!(iid == IID_IDirectMusicPerformance)) return E_NOINTERFACE;
    *object = platform::audio::NewPerformance();
    return S_OK;
  }
  if (clsid == CLSID_DirectMusicLoader) {
    if (platform::ShouldFail("CoCreateInstance(DirectMusicLoader)")) return REGDB_E_CLASSNOTREG;
    if (!(iid == IID_IDirectMusicLoader)) return E_NOINTERFACE;
    *object = platform::audio::NewLoader();
    return S_OK;
  }
  return REGDB_E_CLASSNOTREG;
}
