// SDL key codes to the platform's virtual-key codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host {

uint32_t VirtualKeyFromSdl(const SDL_Keysym& key);

}  // namespace host
