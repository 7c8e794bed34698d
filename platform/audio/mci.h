// The MCI sequencer stand-in: command strings on one device alias.
#pragma once

#include "platform/win_types.h"

using MCIERROR = DWORD;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// Sends a command string; a reply (for "status ... mode") goes into
// returnString. With "notify", MM_MCINOTIFY is posted to `callback`.
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);
