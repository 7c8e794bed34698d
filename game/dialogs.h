// The game's modeless dialogs: name entry (template 101) and ranking (112).
#pragma once

#include <cstddef>
#include <cstdint>

extern int32_t DialogMode;  // 1 ranking from the title, 2 name entry, 0 none
// How often OpenDialog has been asked to open a dialog, whether or not one
// opened; the tests watch the scenes' requests through it.
extern int32_t OpenDialogRequests;

// The name read from the name-entry dialog's edit control, whole: the edit
// control holds at most kNameBufferSize - 1 bytes.
constexpr size_t kNameBufferSize = 1025;
extern char NameBuffer[kNameBufferSize];

// Opens the dialog from its template; false when one is already open.
bool OpenDialog(int32_t templateId);
