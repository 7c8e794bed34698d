/*
 * Polls keys into phases that the caller keeps, and switches the input method and the cursor's
 * confinement, noting the latest setting in KeyboardRecord. A key needs its own phase variable,
 * kept from poll to poll, because the new phase is worked out from the old one.
 */
#include "app/keyboard.h"

#include "app/layer_hooks.h"
#include "app/records.h"
#include "app/shell.h"
#include "platform/window.h"

namespace ktSystem {

KeyboardState KeyboardRecord;
const KeyboardState& Keyboard = KeyboardRecord;

void KeyState(uint32_t virtualKey, KeyPhase& phase) {
  // Down now, or pressed since this key's previous poll (a tap between two
  // polls); a key whose press a dialog took reads up.
  const bool down = (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8001) != 0;
  KeyPhase next;
  if (down)
    next = phase == kKeyUp ? kKeyPressed : kKeyHeld;
  else
    next = (phase == kKeyPressed || phase == kKeyHeld) ? kKeyReleased : kKeyUp;
  // Checked after the key is read, and the 0 is stored, so a key still held when the transition or
  // scroll view ends reads as pressed.
  const DisplayHooks& display = RegisteredDisplayHooks();
  if ((display.TransitionRunning && display.TransitionRunning()) || (display.ScrollViewOn && display.ScrollViewOn()))
    next = kKeyUp;
  phase = next;
}

int EnableIme(int32_t enable) {
  int result = WINNLSEnableIME(nullptr, enable);
  KeyboardRecord.ImeEnabled = enable;
  return result;
}

int ConfineCursor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RECT r{left, top, right, bottom};
  int result = ClipCursor(&r);
  KeyboardRecord.CursorConfined = 1;
  return result;
}

int ConfineCursorToWindow() {
  const DisplayHooks& display = RegisteredDisplayHooks();
  // An origin of (100, 50) and a size of 640 x 480 confine the cursor to 100, 50, 740, 530.
  const SIZE size = display.DisplaySize ? display.DisplaySize() : SIZE{0, 0};
  return ConfineCursor(ShellRecord.ClientOrigin.x, ShellRecord.ClientOrigin.y, ShellRecord.ClientOrigin.x + size.cx,
                       ShellRecord.ClientOrigin.y + size.cy);
}

int ReleaseCursor() {
  int result = ClipCursor(nullptr);
  KeyboardRecord.CursorConfined = 0;
  return result;
}

int IsCursorConfined() { return KeyboardRecord.CursorConfined; }

}  // namespace ktSystem
