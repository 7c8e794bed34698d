// The shell's state, one instance for the process, and the system layer's reset.
#include "app/frame_wait.h"
#include "app/joystick.h"
#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/random.h"
#include "app/records.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "platform/window.h"

ShellState ShellRecord;
const ShellState& Shell = ShellRecord;

namespace ktSystem {
namespace {
// What the layers above registered; ResetRecords clears it.
struct LayerHookRecord {
  DisplayHooks display;
  MusicHooks music;
};
LayerHookRecord Hooks;
}  // namespace

void SetDisplayHooks(const DisplayHooks& hooks) { Hooks.display = hooks; }
void SetMusicHooks(const MusicHooks& hooks) { Hooks.music = hooks; }
const DisplayHooks& RegisteredDisplayHooks() { return Hooks.display; }
const MusicHooks& RegisteredMusicHooks() { return Hooks.music; }

void SetMusicPollTime(uint32_t time) { ShellRecord.MusicPollTime = time; }

void ResetRecords() {
  ResetWaits();
  KeyboardRecord = KeyboardState{};
  JoyRecord = JoystickModule{};
  UtilitiesRecord = UtilityState{};
  quillon::SetRandomState(1);
  Hooks = LayerHookRecord{};
  ShellRecord = ShellState{};
  ShellRecord.LastFrameTime = timeGetTime();
  ShellRecord.MusicPollTime = timeGetTime() + 1000;
}

}  // namespace ktSystem
