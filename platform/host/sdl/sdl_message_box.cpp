#include "platform/host/sdl/sdl_message_box.h"

#include <SDL.h>

#include <vector>

namespace host {
namespace {

constexpr uint32_t kTypeMask = 0x0F;
constexpr uint32_t kIconMask = 0xF0;

std::vector<SDL_MessageBoxButtonData> ButtonsFor(uint32_t style) {
  const int ok = 1, cancel = 2, yes = 6, no = 7;
  switch (style & kTypeMask) {
    case 1:  // OK, Cancel
      return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ok, "OK"},
              {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, cancel, "Cancel"}};
    case 4:  // Yes, No
      return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yes, "Yes"},
              {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, no, "No"}};
    default:
      return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ok, "OK"}};
  }
}

uint32_t FlagsFor(uint32_t style) {
  switch (style & kIconMask) {
    case 0x10: return SDL_MESSAGEBOX_ERROR;
    case 0x30: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

int RunSdlMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) {
  std::vector<SDL_MessageBoxButtonData> buttons = ButtonsFor(request.style);
  SDL_MessageBoxData data{};
  data.flags = FlagsFor(request.style);
  data.window = nullptr;
  data.title = request.captionUtf8.c_str();
  data.message = request.textUtf8.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  if (pumpWhileOpen) pumpWhileOpen();
  // On the main thread, as SDL wants it. Nothing else needs its messages yet:
  // this box comes only before the program's window exists.
  int chosen = 0;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return 0;
  // Closing the box without a button answers like its cancel button.
  if (chosen < 0) chosen = (request.style & kTypeMask) == 4 ? 7 : 2;
  return chosen;
}

}  // namespace host
