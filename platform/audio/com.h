// The stand-in's component start-up for the music services: CoInitialize,
// CoUninitialize and CoCreateInstance of the DirectMusic-like objects.
#pragma once

#include "platform/win_types.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// Injectable: "CoInitialize".
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// Creates the performance (CLSID_DirectMusicPerformance) or the loader
// (CLSID_DirectMusicLoader) of dmusic.h. Injectable per class:
// "CoCreateInstance(DirectMusicPerformance)", "CoCreateInstance(DirectMusicLoader)".
HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD context, REFIID iid, void** object);
