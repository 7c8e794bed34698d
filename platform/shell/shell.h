// The shell of the stand-in: ShellExecuteA opens URLs in the user's browser.
#pragma once

#include "platform/win_types.h"

// "open" on an http:// or https:// URL hands it to the host's browser
// launcher and gives a value above 32. Anything else (another verb, another
// scheme, a URL the host could not hand on) gives a value of 32 or less.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

// Results of 32 or less.
constexpr uintptr_t SE_ERR_ACCESSDENIED = 5;
constexpr uintptr_t SE_ERR_NOASSOC = 31;
