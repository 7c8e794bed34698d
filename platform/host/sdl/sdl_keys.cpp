/*
 * Turns SDL key events into virtual-key codes in two layers. VirtualKeyFromSdl maps one key from
 * its current state alone: the keypad table first, then the ranges of letters, digits and function
 * keys, then a switch. KeyTranslator wraps it and remembers by scancode the code given at a press,
 * so it has to see a key's events in order.
 */
#include "platform/host/sdl/sdl_keys.h"

namespace host {
namespace {

// The keypad by its physical keys: the digit with NumLock on, the key it
// carries with NumLock off.
struct KeypadKey {
  SDL_Scancode scancode;
  uint32_t withNumLock;
  uint32_t withoutNumLock;
};

constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, 0x60, 0x2D},       // Insert
    {SDL_SCANCODE_KP_1, 0x61, 0x23},       // End
    {SDL_SCANCODE_KP_2, 0x62, 0x28},       // Down
    {SDL_SCANCODE_KP_3, 0x63, 0x22},       // Page Down
    {SDL_SCANCODE_KP_4, 0x64, 0x25},       // Left
    {SDL_SCANCODE_KP_5, 0x65, 0x0C},       // VK_CLEAR
    {SDL_SCANCODE_KP_6, 0x66, 0x27},       // Right
    {SDL_SCANCODE_KP_7, 0x67, 0x24},       // Home
    {SDL_SCANCODE_KP_8, 0x68, 0x26},       // Up
    {SDL_SCANCODE_KP_9, 0x69, 0x21},       // Page Up
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},  // VK_DECIMAL; Delete
};

}  // namespace

// The keypad is matched by scancode before the key code is looked at, so NumLock in key.mod picks
// the column. Keypad Enter is not in the table and falls through to the switch.
uint32_t VirtualKeyFromSdl(const SDL_Keysym& key) {
  for (const KeypadKey& pad : kKeypad)
    if (key.scancode == pad.scancode) return (key.mod & KMOD_NUM) ? pad.withNumLock : pad.withoutNumLock;
  SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
  // SDL numbers F1 to F12 in a row, so F5 gives 0x70 + 4 = 0x74.
  if (k >= SDLK_F1 && k <= SDLK_F12) return 0x70u + static_cast<uint32_t>(k - SDLK_F1);
  switch (k) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_MINUS: return 0xBD;
    case SDLK_COMMA: return 0xBC;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    default: return 0;
  }
}

uint32_t KeyTranslator::Translate(const SDL_KeyboardEvent& event) {
  const bool down = event.type == SDL_KEYDOWN;
  const int at = event.keysym.scancode;
  // The scancode indexes pressedAs_, so one outside the array, or the unknown one that different
  // keys may share, is mapped without being remembered.
  if (at <= SDL_SCANCODE_UNKNOWN || at >= SDL_NUM_SCANCODES) return VirtualKeyFromSdl(event.keysym);
  // A fresh press reads NumLock anew; its repeats and its release keep its code.
  const bool fresh = down && !event.repeat;
  // A slot of 0 means no press is remembered. Keypad 4 pressed with NumLock on stores 0x64;
  // released with NumLock off it still gives 0x64, not 0x25.
  const uint32_t vk = fresh || !pressedAs_[at] ? VirtualKeyFromSdl(event.keysym) : pressedAs_[at];
  pressedAs_[at] = down ? vk : 0;
  return vk;
}

}  // namespace host
