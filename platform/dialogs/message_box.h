// Message boxes drawn by the dialog stand-in inside the main window, with
// their own modal loop. Internal to platform/: MessageBoxA comes here while
// the main window exists.
#pragma once

#include <string>

#include "platform/host/host.h"
#include "platform/window.h"

namespace platform {

// Shows the box (text and caption CP932) over the main window `main`, runs
// until it is answered and gives the button, or 0 when it cannot be shown.
int RunMessageBoxInWindow(HWND main, const std::string& text, const std::string& caption, UINT type,
                          const host::MessageBoxRequest& request);

// What a box answered by someone else does meanwhile: handles the messages
// already waiting that are not input (posted and sent ones); input stays
// queued for the program.
void HandleWaitingMessages();

}  // namespace platform
