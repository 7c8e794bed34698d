// ktSystem's records as its own files change them. Every other layer, the
// programs and the tests read them through the const references of the
// public headers (Shell, ktSystem::Keyboard, ...) and change them only
// through ktSystem's functions; scripts/check_includes.py keeps this header
// inside app/.
#pragma once

#include "app/joystick.h"
#include "app/keyboard.h"
#include "app/shell.h"
#include "app/system_utils.h"

extern ShellState ShellRecord;

namespace ktSystem {
extern KeyboardState KeyboardRecord;
extern UtilityState UtilitiesRecord;
extern JoystickModule JoyRecord;
}  // namespace ktSystem
