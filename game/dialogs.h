// The game's modeless dialogs: name entry (template 101) and ranking (112).
#pragma once

#include <cstdint>

extern int32_t DialogMode;  // 1 ranking from the title, 2 name entry, 0 none

// Opens the dialog from its template; false when one is already open.
bool OpenDialog(int32_t templateId);
