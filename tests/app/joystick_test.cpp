// Joystick start-up, directions, pad codes, charge meters and axes.
#include <gtest/gtest.h>

#include "app/joystick.h"
#include "app/shell.h"
#include "tests/support/library_fixture.h"
#include "tests/support/writable_record.h"

namespace {

using Joystick = testsupport::LibraryTest;

host::JoystickReading Stick(uint32_t x, uint32_t y, uint32_t buttons = 0) {
  host::JoystickReading r;
  r.present = true;
  r.x = x;
  r.y = y;
  r.buttons = buttons;
  return r;
}

TEST_F(Joystick, WithoutJoysticksTheRestIsZeroAndThePadCentred) {
  ktSystem::JoyInit();
  for (int j = 0; j < 2; ++j) {
    // Starting at -1 proves that JoyGetRest writes the zeros itself.
    int32_t x = -1, y = -1;
    ktSystem::JoyGetRest(j, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(ktSystem::JoyPad(j), 5);
  }
}

TEST_F(Joystick, DirectionThresholdsFromTheRestPosition) {
  // JoyInit takes the rest position from the stick's reading at that moment, so the centred stick
  // must be set before it.
  host_.SetJoystick(0, Stick(32768, 32768));
  ktSystem::JoyInit();
  const struct {
    uint32_t x;
    // With the rest at 32768, a direction counts from 16384 away: 32768 - 16384 = 16384 gives -1
    // and 32768 + 16384 = 49152 gives 1, while one step nearer on either side gives 0.
    int32_t dx;
  } cases[] = {{16384, -1}, {16385, 0}, {49151, 0}, {49152, 1}};
  for (const auto& c : cases) {
    host_.SetJoystick(0, Stick(c.x, 32768));
    int32_t dx = 9, dy = 9;
    ktSystem::JoyDirection(0, dx, dy);
    EXPECT_EQ(dx, c.dx) << c.x;
    EXPECT_EQ(dy, 0);
  }
  // Pad codes follow the numeric keypad, with y = 0 at the top: the upper left corner is 7, the
  // centre 5 and the lower right 3.
  const struct {
    uint32_t x, y;
    int32_t pad;
  } pads[] = {{0, 0, 7}, {32768, 0, 8}, {65535, 0, 9}, {0, 32768, 4}, {32768, 32768, 5},
              {65535, 32768, 6}, {0, 65535, 1}, {32768, 65535, 2}, {65535, 65535, 3}};
  for (const auto& p : pads) {
    host_.SetJoystick(0, Stick(p.x, p.y));
    EXPECT_EQ(ktSystem::JoyPad(0), p.pad) << p.x << "," << p.y;
  }
}

TEST_F(Joystick, ChargeFillsToOneHundredAndEmptiesOnRelease) {
  host_.SetJoystick(1, Stick(32768, 32768, 0x1));
  ktSystem::JoyInit();
  testsupport::Writable(Shell).FrameSeconds = 0.5f;
  EXPECT_EQ(ktSystem::JoyCharge(1, 1), 0);  // rates are 0 until set
  // The third argument is the charge rate per second. At 0.5 s a frame each call adds 90 * 0.5 =
  // 45, so the third call would reach 135 and is held at 100.
  ktSystem::JoySetRates(1, 0.0f, 90.0f);
  EXPECT_EQ(ktSystem::JoyCharge(1, 1), 45);
  EXPECT_EQ(ktSystem::JoyCharge(1, 1), 90);
  EXPECT_EQ(ktSystem::JoyCharge(1, 1), 100);
  EXPECT_EQ(ktSystem::JoyCharge(1, 1), 100);
  // Release drops the charge to 0 in one call; it does not run down at the rate.
  host_.SetJoystick(1, Stick(32768, 32768, 0));
  EXPECT_EQ(ktSystem::JoyCharge(1, 1), 0);
}

TEST_F(Joystick, ButtonPhasesFollowTheKeyRules) {
  host_.SetJoystick(0, Stick(32768, 32768, 0x2));
  ktSystem::JoyInit();
  // Each call moves the phase on, so the order of the calls matters: a held button reads 1 and
  // then 3, a released one 2 and then 0.
  EXPECT_EQ(ktSystem::JoyButtonState(0, 2), 1);
  EXPECT_EQ(ktSystem::JoyButtonState(0, 2), 3);
  host_.SetJoystick(0, Stick(32768, 32768, 0));
  EXPECT_EQ(ktSystem::JoyButtonState(0, 2), 2);
  EXPECT_EQ(ktSystem::JoyButtonState(0, 2), 0);
  host_.SetJoystick(0, host::JoystickReading{});  // unplugged: 0, phase kept
  EXPECT_EQ(ktSystem::JoyButtonState(0, 2), 0);
}

TEST_F(Joystick, AxesAccelerateAndDecayWithoutCrossingZero) {
  host_.SetJoystick(0, Stick(32768, 32768));
  ktSystem::JoyInit();
  // Here the second argument, the axis rate, is in use. At 1 s a frame each call moves an axis by
  // 80, so the second call would reach 160 and stops at 100.
  ktSystem::JoySetRates(0, 80.0f, 0.0f);
  testsupport::Writable(Shell).FrameSeconds = 1.0f;
  host_.SetJoystick(0, Stick(65535, 0));
  int32_t x = 0, y = 0;
  ktSystem::JoyAxes(0, x, y);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, -80);
  ktSystem::JoyAxes(0, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, -100);
  // Back at rest each axis returns towards 0 by the same 80: 100 becomes 20, and the next step
  // stops at 0 where plain subtraction would give -60.
  host_.SetJoystick(0, Stick(32768, 32768));
  ktSystem::JoyAxes(0, x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, -20);
  ktSystem::JoyAxes(0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
