/*
 * Turns device readings into button phases, charge meters, directions and accelerated axes. A
 * query checks the joystick number, fills the shared JoyRecord.Reading through Read and decodes it
 * at once, because the next Read overwrites it. Directions compare the position with the rest
 * point JoyReadRest stored. Phases, meters and axes are kept between calls and move on with each
 * poll, the last two by FrameSeconds, so polling twice in one frame counts twice.
 */
#include "app/joystick.h"

#include <cmath>
#include <cstring>

#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/records.h"
#include "app/shell.h"
#include "platform/joystick.h"

namespace ktSystem {

JoystickModule JoyRecord;
const JoystickModule& Joy = JoyRecord;

namespace {

constexpr DWORD kRestFlags = JOY_RETURNALL | JOY_USEDEADZONE;
constexpr DWORD kButtonFlags = JOY_RETURNBUTTONS;
constexpr DWORD kPositionFlags = JOY_RETURNX | JOY_RETURNY | JOY_USEDEADZONE;

bool Valid(int32_t j) { return j == 0 || j == 1; }

// The reading is cleared first so that nothing from an earlier call remains, and joyGetPosEx needs
// dwSize and dwFlags set before it runs. After false the position and button fields must not be
// used.
bool Read(int32_t j, DWORD flags) {
  std::memset(&JoyRecord.Reading, 0, sizeof JoyRecord.Reading);
  JoyRecord.Reading.dwSize = sizeof JoyRecord.Reading;
  JoyRecord.Reading.dwFlags = flags;
  return joyGetPosEx(static_cast<UINT>(j), &JoyRecord.Reading) == JOYERR_NOERROR;
}

// Button 1 is bit 0 and button 32 is bit 31. Callers keep the number within 1..32, as a shift
// outside that range is undefined.
bool ButtonDown(int32_t button) { return (JoyRecord.Reading.dwButtons & (1u << (button - 1))) != 0; }

// The thresholds lie at half and one and a half times the rest value. With rest 32767, low is
// 16383 and high is 49150, so 16383 gives -1, 49150 gives 1 and anything between gives 0.
int32_t Direction(int32_t position, int32_t rest) {
  int32_t low = rest / 2;
  int32_t high = rest + low;
  if (position <= low) return -1;
  if (position >= high) return 1;
  return 0;
}

// Advances a phase as a key poll does; forced to 0 while a transition runs.
int32_t NextPhase(int32_t phase, bool down) {
  int32_t next = down ? (phase == kKeyUp ? kKeyPressed : kKeyHeld)
                      : ((phase == kKeyPressed || phase == kKeyHeld) ? kKeyReleased : kKeyUp);
  // The caller stores the forced 0, so a button still held when the transition ends reads as
  // pressed again, not held.
  const DisplayHooks& display = RegisteredDisplayHooks();
  return display.TransitionRunning && display.TransitionRunning() ? kKeyUp : next;
}

// At rate 50 and a frame of 0.02 s the meter gains 1 a frame and is full after about 2 seconds.
// One poll with the button up empties it.
void Charge(float& meter, float rate, bool down) {
  if (down) {
    meter += ShellRecord.FrameSeconds * rate;
    if (meter > 100.0f) meter = 100.0f;
  } else {
    meter = 0.0f;
  }
}

// A push moves the value at rate units per second, and a reversed push works back through 0 from
// where it stands. With no push it returns to 0 at the same rate, stopping there: 0.5 less a step
// of 1 would be -0.5, so it becomes 0.
void Accelerate(float& v, int32_t d, float rate) {
  if (d != 0) {
    v = v + static_cast<float>(d) * rate * ShellRecord.FrameSeconds;
    if (v >= 100.0f) v = 100.0f;
    if (v <= -100.0f) v = -100.0f;
    return;
  }
  if (v > 0.0f) {
    v = v - ShellRecord.FrameSeconds * rate;
    if (v < 0.0f) v = 0.0f;
  }
  if (v < 0.0f) {
    v = v + ShellRecord.FrameSeconds * rate;
    if (v > 0.0f) v = 0.0f;
  }
}

}  // namespace

void JoyInit() {
  joyConfigChanged(0);
  JoyReadRest();
  // This clears the rates too, so JoySetRates has to come after JoyInit; with a rate of 0 the
  // meters and axes stay at 0.
  std::memset(JoyRecord.Joysticks, 0, sizeof JoyRecord.Joysticks);
}

void JoyReadRest() {
  for (int32_t j = 0; j < 2; ++j) {
    if (Read(j, kRestFlags)) {
      JoyRecord.JoyRest[j][0] = static_cast<int32_t>(JoyRecord.Reading.dwXpos);
      JoyRecord.JoyRest[j][1] = static_cast<int32_t>(JoyRecord.Reading.dwYpos);
    } else {
      JoyRecord.JoyRest[j][0] = JoyRecord.JoyRest[j][1] = 0;
    }
  }
}

// Rates and button phases are kept; only the accumulated values restart.
void JoyClear() {
  for (JoystickState& s : JoyRecord.Joysticks) {
    s.axisX = s.axisY = 0.0f;
    for (float& c : s.charge) c = 0.0f;
  }
}

void JoySetRates(int32_t j, float axisRate, float chargeRate) {
  if (!Valid(j)) return;
  JoyRecord.Joysticks[j].axisRate = axisRate;
  JoyRecord.Joysticks[j].chargeRate = chargeRate;
}

void JoyGetRest(int32_t j, int32_t& x, int32_t& y) {
  x = Valid(j) ? JoyRecord.JoyRest[j][0] : 0;
  y = Valid(j) ? JoyRecord.JoyRest[j][1] : 0;
}

int JoyButton(int32_t j, int32_t button) {
  if (!Valid(j) || button < 1 || button > 32 || !Read(j, kButtonFlags)) return 0;
  return ButtonDown(button) ? 1 : 0;
}

void JoyButtons(int32_t j, int32_t& b1, int32_t& b2, int32_t& b3, int32_t& b4) {
  int32_t* out[4] = {&b1, &b2, &b3, &b4};
  bool ok = Valid(j) && Read(j, kButtonFlags);
  for (int b = 0; b < 4; ++b) *out[b] = ok && ButtonDown(b + 1) ? 1 : 0;
}

int32_t JoyButtonState(int32_t j, int32_t button) {
  if (!Valid(j) || button < 1 || button > 4 || !Read(j, kButtonFlags)) return 0;
  // JoyButtonStates advances this same phase, so mixing both in one frame turns pressed into held.
  // A failed read returns 0 but leaves the stored phase as it was.
  int32_t& phase = JoyRecord.Joysticks[j].phase[button - 1];
  phase = NextPhase(phase, ButtonDown(button));
  return phase;
}

void JoyButtonStates(int32_t j, int32_t& p1, int32_t& p2, int32_t& p3, int32_t& p4) {
  int32_t* out[4] = {&p1, &p2, &p3, &p4};
  if (!Valid(j) || !Read(j, kButtonFlags)) {
    for (int32_t* p : out) *p = 0;
    return;
  }
  for (int b = 0; b < 4; ++b) {
    int32_t& phase = JoyRecord.Joysticks[j].phase[b];
    phase = NextPhase(phase, ButtonDown(b + 1));
    *out[b] = phase;
  }
}

int32_t JoyCharge(int32_t j, int32_t button) {
  if (!Valid(j) || button < 1 || button > 4) return 0;
  // A failed read counts as button up and empties the meter, whereas JoyCharges gives 0 and leaves
  // the meters alone.
  bool down = Read(j, kButtonFlags) && ButtonDown(button);
  float& meter = JoyRecord.Joysticks[j].charge[button - 1];
  Charge(meter, JoyRecord.Joysticks[j].chargeRate, down);
  return static_cast<int32_t>(std::trunc(meter));
}

void JoyCharges(int32_t j, int32_t& m1, int32_t& m2, int32_t& m3, int32_t& m4) {
  int32_t* out[4] = {&m1, &m2, &m3, &m4};
  if (!Valid(j) || !Read(j, kButtonFlags)) {
    for (int32_t* m : out) *m = 0;
    return;
  }
  for (int b = 0; b < 4; ++b) {
    float& meter = JoyRecord.Joysticks[j].charge[b];
    Charge(meter, JoyRecord.Joysticks[j].chargeRate, ButtonDown(b + 1));
    *out[b] = static_cast<int32_t>(std::trunc(meter));
  }
}

void JoyPosition(int32_t j, int32_t& x, int32_t& y) {
  if (!Valid(j) || !Read(j, kPositionFlags)) {
    x = y = 0;
    return;
  }
  x = static_cast<int32_t>(JoyRecord.Reading.dwXpos);
  y = static_cast<int32_t>(JoyRecord.Reading.dwYpos);
}

void JoyDirection(int32_t j, int32_t& dx, int32_t& dy) {
  if (!Valid(j) || !Read(j, kPositionFlags)) {
    dx = dy = 0;
    return;
  }
  dx = Direction(static_cast<int32_t>(JoyRecord.Reading.dwXpos), JoyRecord.JoyRest[j][0]);
  dy = Direction(static_cast<int32_t>(JoyRecord.Reading.dwYpos), JoyRecord.JoyRest[j][1]);
}

int32_t JoyPad(int32_t j) {
  if (!Valid(j) || !Read(j, kPositionFlags)) return 5;
  int32_t dx = Direction(static_cast<int32_t>(JoyRecord.Reading.dwXpos), JoyRecord.JoyRest[j][0]);
  int32_t dy = Direction(static_cast<int32_t>(JoyRecord.Reading.dwYpos), JoyRecord.JoyRest[j][1]);
  // Numbered like a numeric keypad, with smaller y upward: right and up is 5 + 1 + 3 = 9, left and
  // down is 5 - 1 - 3 = 1, and centre is 5.
  return 5 + dx - 3 * dy;
}

void JoyAxes(int32_t j, int32_t& x, int32_t& y) {
  if (!Valid(j) || !Read(j, kPositionFlags)) {
    x = y = 0;
    return;
  }
  JoystickState& s = JoyRecord.Joysticks[j];
  Accelerate(s.axisX, Direction(static_cast<int32_t>(JoyRecord.Reading.dwXpos), JoyRecord.JoyRest[j][0]), s.axisRate);
  Accelerate(s.axisY, Direction(static_cast<int32_t>(JoyRecord.Reading.dwYpos), JoyRecord.JoyRest[j][1]), s.axisRate);
  // Truncation goes toward 0, so 0.9 and -0.9 both give 0.
  x = static_cast<int32_t>(std::trunc(s.axisX));
  y = static_cast<int32_t>(std::trunc(s.axisY));
}

}  // namespace ktSystem
