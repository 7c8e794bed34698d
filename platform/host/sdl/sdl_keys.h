// SDL key codes to the platform's virtual-key codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host {

// The virtual key of one key event, or 0 for a key the platform has no code
// for. The keypad's keys go by NumLock (key.mod): with it on they are the
// digits VK_NUMPAD0..9 and VK_DECIMAL, with it off the arrow and navigation
// keys they carry (Home, Up, PgUp, Left, VK_CLEAR, Right, End, Down, PgDn,
// Insert, Delete), as on the platform.
uint32_t VirtualKeyFromSdl(const SDL_Keysym& key);

// Key events to virtual keys, with each key's release (and repeats) given
// the code its press had: a keypad key pressed as an arrow and let go after
// NumLock was switched on is still let go as that arrow, so no arrow stays
// down.
class KeyTranslator {
 public:
  // For SDL_KEYDOWN and SDL_KEYUP events.
  uint32_t Translate(const SDL_KeyboardEvent& event);

 private:
  uint32_t pressedAs_[SDL_NUM_SCANCODES] = {};
};

}  // namespace host
