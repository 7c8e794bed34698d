// Joystick input of ktSystem for joysticks 0 and 1: rest position, buttons
// with press phases and charge meters, directions and accelerated axes.
#pragma once

#include <cstdint>

#include "platform/joystick.h"

namespace ktSystem {

struct JoystickState {
  float axisX, axisY;  // accelerated axis values, -100 .. 100
  float axisRate;      // units per second
  float charge[4];     // per button 1..4, 0 .. 100
  float chargeRate;    // units per second
  int32_t phase[4];    // a key phase per button 1..4
};

// The joystick module's record.
struct JoystickModule {
  int32_t JoyRest[2][2] = {{0, 0}, {0, 0}};  // x, y per joystick
  JoystickState Joysticks[2] = {};
  JOYINFOEX Reading = {};  // shared by every operation, filled and read within one call
};
extern const JoystickModule& Joy;

void JoyInit();
void JoyReadRest();
void JoyClear();
void JoySetRates(int32_t j, float axisRate, float chargeRate);
void JoyGetRest(int32_t j, int32_t& x, int32_t& y);
int JoyButton(int32_t j, int32_t button);
void JoyButtons(int32_t j, int32_t& b1, int32_t& b2, int32_t& b3, int32_t& b4);
int32_t JoyButtonState(int32_t j, int32_t button);
void JoyButtonStates(int32_t j, int32_t& p1, int32_t& p2, int32_t& p3, int32_t& p4);
int32_t JoyCharge(int32_t j, int32_t button);
void JoyCharges(int32_t j, int32_t& m1, int32_t& m2, int32_t& m3, int32_t& m4);
void JoyPosition(int32_t j, int32_t& x, int32_t& y);
void JoyDirection(int32_t j, int32_t& dx, int32_t& dy);
int32_t JoyPad(int32_t j);
void JoyAxes(int32_t j, int32_t& x, int32_t& y);

}  // namespace ktSystem
