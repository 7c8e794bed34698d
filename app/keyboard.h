// Keyboard polling, the input-method switch and cursor confinement of ktSystem.
//
// KeyState(key, phase) reads the key once and updates the caller's phase:
//
//   key reads   phase handed in   new phase
//   down        0                 1 pressed
//   down        1, 2 or 3         3 held
//   up          1 or 3            2 released
//   up          0 or 2            0 up
//   anything, while a scene transition runs or the scroll view is on: 0
//
// A key reads down when it is down as of the key messages taken so far
// (the main loop takes them all before each frame), and also when it was
// pressed since this key's previous poll, even if it is up again: that press
// is latched for one poll, so a quick tap between two frames is never lost.
// Every poll takes the latch, the ones during a transition too. A key whose
// press a dialog or message box took (the Return or Space that closed it,
// for one) reads up until it is released, however long it is held; a tap
// made before a dialog appeared, or while it was shown, is not latched past
// it. Held keys and releases are unchanged by the latch: a held key reads
// down every poll, a released one up once its latch is taken.
#pragma once

#include <cstdint>

using KeyPhase = int32_t;
constexpr KeyPhase kKeyUp = 0;
constexpr KeyPhase kKeyPressed = 1;
constexpr KeyPhase kKeyReleased = 2;
constexpr KeyPhase kKeyHeld = 3;

namespace ktSystem {

void KeyState(uint32_t virtualKey, KeyPhase& phase);
int EnableIme(int32_t enable);
int ConfineCursor(int32_t left, int32_t top, int32_t right, int32_t bottom);
int ConfineCursorToWindow();
int ReleaseCursor();
int IsCursorConfined();

// The keyboard module's record.
struct KeyboardState {
  int32_t ImeEnabled = 0;
  int32_t CursorConfined = 0;
};
extern const KeyboardState& Keyboard;

}  // namespace ktSystem
