#include "app/keyboard.h"

#include "app/shell.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/present.h"
#include "platform/window.h"

namespace ktSystem {

int32_t ImeEnabled = 0;
int32_t CursorConfined = 0;

void KeyState(uint32_t virtualKey, KeyPhase& phase) {
  // Down now, or pressed since this key's previous poll (a tap between two
  // polls); a key whose press a dialog took reads up.
  const bool down = (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8001) != 0;
  KeyPhase next;
  if (down)
    next = phase == 0 ? 1 : 3;
  else
    next = (phase == 1 || phase == 3) ? 2 : 0;
  if (ktDraw::TransitionStep != 0 || ktDraw::ScrollView != 0) next = 0;
  phase = next;
}

int EnableIme(int32_t enable) {
  int result = WINNLSEnableIME(nullptr, enable);
  ImeEnabled = enable;
  return result;
}

int ConfineCursor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RECT r{left, top, right, bottom};
  int result = ClipCursor(&r);
  CursorConfined = 1;
  return result;
}

int ConfineCursorToWindow() {
  return ConfineCursor(ClientOrigin.x, ClientOrigin.y, ClientOrigin.x + ktDraw::DisplayWidth,
                       ClientOrigin.y + ktDraw::DisplayHeight);
}

int ReleaseCursor() {
  int result = ClipCursor(nullptr);
  CursorConfined = 0;
  return result;
}

int IsCursorConfined() { return CursorConfined; }

}  // namespace ktSystem
