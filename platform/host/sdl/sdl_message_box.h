// SDL message boxes shown from a helper thread, so the program's own message
// loop keeps running while the box is up.
#pragma once

#include <functional>

#include "platform/host/host.h"

namespace host {

int RunSdlMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen);

}  // namespace host
