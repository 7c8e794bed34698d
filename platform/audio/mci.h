// The MCI sequencer stand-in: command strings on one device alias.
#pragma once

#include "platform/win_types.h"

using MCIERROR = DWORD;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;

// Sends a command string; a reply (for "status ... mode") goes into
// returnString. With "notify", MM_MCINOTIFY is posted to `callback`.
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);

// Error results (0 is success).
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;
constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = 343;

// The sequencer understands, on one device opened under an alias:
//   open "path" type sequencer alias NAME   (MCIERR_SEQ_NOMIDIPRESENT when the
//                                            synthesizer cannot start: no SoundFont)
//   seek NAME to start      play NAME [notify]      stop NAME      close NAME
//   status NAME mode        (reply "playing" or "stopped")
// A play with notify posts MM_MCINOTIFY (wParam MCI_NOTIFY_SUCCESSFUL, lParam
// the device id) to `callback` when the piece ends, from the thread that
// renders audio. A pending notification is answered MCI_NOTIFY_SUPERSEDED by
// a new play, and MCI_NOTIFY_ABORTED by seek, stop and close.
