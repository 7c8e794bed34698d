// SDL's own message boxes, shown on the main thread for the time before the
// program's window exists (later boxes are drawn inside the window). They
// need helpers that many machines lack (X core fonts, or zenity): when none
// can show, the box gives 0 and its text is on stderr all the same.
#pragma once

#include <functional>

#include "platform/host/host.h"

namespace host {

int RunSdlMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen);

}  // namespace host
