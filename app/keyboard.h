// Keyboard polling, the input-method switch and cursor confinement of ktSystem.
#pragma once

#include <cstdint>

using KeyPhase = int32_t;

namespace ktSystem {

void KeyState(uint32_t virtualKey, KeyPhase& phase);
int EnableIme(int32_t enable);
int ConfineCursor(int32_t left, int32_t top, int32_t right, int32_t bottom);
int ConfineCursorToWindow();
int ReleaseCursor();
int IsCursorConfined();

extern int32_t ImeEnabled;
extern int32_t CursorConfined;

}  // namespace ktSystem
