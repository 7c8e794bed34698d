// The shell's state, one instance for the process, and the system layer's reset.
#include "app/frame_wait.h"
#include "app/joystick.h"
#include "app/keyboard.h"
#include "app/random.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "platform/window.h"

ShellState Shell;

namespace ktSystem {

void ResetRecords() {
  ResetWaits();
  Keyboard = KeyboardState{};
  Joy = JoystickModule{};
  Utilities = UtilityState{};
  quillon::SetRandomState(1);
  Shell = ShellState{};
  Shell.LastFrameTime = timeGetTime();
  Shell.MusicPollTime = timeGetTime() + 1000;
}

}  // namespace ktSystem
