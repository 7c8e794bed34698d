// SDL key events to the platform's virtual keys: the keypad by NumLock, and
// a key's release given the code of its press.
#include <gtest/gtest.h>

#include "platform/host/sdl/sdl_keys.h"

namespace {

SDL_Keysym Keysym(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
  SDL_Keysym k{};
  k.scancode = scancode;
  k.sym = sym;
  k.mod = mod;
  return k;
}

SDL_KeyboardEvent KeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.repeat = repeat ? 1 : 0;
  e.keysym = Keysym(scancode, sym, mod);
  return e;
}

TEST(SdlKeys, KeypadGoesByNumLock) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint32_t numLockOn;
    uint32_t numLockOff;
  };
  const Case cases[] = {
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 0x60, 0x2D},            // Insert
      {SDL_SCANCODE_KP_1, SDLK_KP_1, 0x61, 0x23},            // End
      {SDL_SCANCODE_KP_2, SDLK_KP_2, 0x62, 0x28},            // Down
      {SDL_SCANCODE_KP_3, SDLK_KP_3, 0x63, 0x22},            // Page Down
      {SDL_SCANCODE_KP_4, SDLK_KP_4, 0x64, 0x25},            // Left
      {SDL_SCANCODE_KP_5, SDLK_KP_5, 0x65, 0x0C},            // VK_CLEAR
      {SDL_SCANCODE_KP_6, SDLK_KP_6, 0x66, 0x27},            // Right
      {SDL_SCANCODE_KP_7, SDLK_KP_7, 0x67, 0x24},            // Home
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0x68, 0x26},            // Up
      {SDL_SCANCODE_KP_9, SDLK_KP_9, 0x69, 0x21},            // Page Up
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x6E, 0x2E},  // VK_DECIMAL; Delete
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(c.scancode, c.sym, KMOD_NUM)), c.numLockOn);
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(c.scancode, c.sym, KMOD_NONE)), c.numLockOff);
    // Other modifiers change nothing.
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(c.scancode, c.sym, KMOD_NUM | KMOD_CAPS)), c.numLockOn);
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(c.scancode, c.sym, KMOD_CAPS)), c.numLockOff);
  }
  // The main block's own keys do not depend on NumLock.
  for (uint16_t mod : {uint16_t{KMOD_NONE}, uint16_t{KMOD_NUM}}) {
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(SDL_SCANCODE_LEFT, SDLK_LEFT, mod)), 0x25u);
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(SDL_SCANCODE_4, SDLK_4, mod)), static_cast<uint32_t>('4'));
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(SDL_SCANCODE_DELETE, SDLK_DELETE, mod)), 0x2Eu);
    EXPECT_EQ(host::VirtualKeyFromSdl(Keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, mod)), 0x0Du);
  }
}

TEST(SdlKeys, ReleaseAndRepeatsKeepTheCodeOfThePress) {
  host::KeyTranslator keys;
  // Keypad 4 pressed as Left, NumLock switched on while it is held: its
  // repeats and its release are still Left, so Left does not stay down.
  EXPECT_EQ(keys.Translate(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE)), 0x25u);
  EXPECT_EQ(keys.Translate(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, true)), 0x25u);
  EXPECT_EQ(keys.Translate(KeyEvent(false, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM)), 0x25u);
  // The next press reads NumLock anew.
  EXPECT_EQ(keys.Translate(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM)), 0x64u);
  EXPECT_EQ(keys.Translate(KeyEvent(false, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE)), 0x64u);
  // A release without a press seen (the press went to another window)
  // reads NumLock as it is.
  EXPECT_EQ(keys.Translate(KeyEvent(false, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE)), 0x26u);
  // A fresh press after a lost release is not held to the old code.
  EXPECT_EQ(keys.Translate(KeyEvent(true, SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE)), 0x27u);
  EXPECT_EQ(keys.Translate(KeyEvent(true, SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM)), 0x66u);
  // Keys without a code stay without one.
  EXPECT_EQ(keys.Translate(KeyEvent(true, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE)), 0u);
}

}  // namespace
