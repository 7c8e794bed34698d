// The multimedia joystick service of the stand-in: positions and buttons of
// joysticks 0 and 1.
#pragma once

#include "platform/win_types.h"

using MMRESULT = UINT;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;
// The highest id joyGetPosEx accepts, as ids count from zero.
constexpr UINT JOYSTICKID2 = 1;

constexpr DWORD JOY_RETURNX = 0x1;
constexpr DWORD JOY_RETURNY = 0x2;
constexpr DWORD JOY_RETURNZ = 0x4;
constexpr DWORD JOY_RETURNR = 0x8;
constexpr DWORD JOY_RETURNU = 0x10;
constexpr DWORD JOY_RETURNV = 0x20;
constexpr DWORD JOY_RETURNPOV = 0x40;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;
// The eight flags above combined, 0x1 through 0x80; the dead zone flag lies outside it.
constexpr DWORD JOY_RETURNALL = 0xFF;
constexpr DWORD JOY_USEDEADZONE = 0x800;

struct JOYINFOEX {
  // The caller sets this to sizeof(JOYINFOEX) before the call, or joyGetPosEx returns
  // JOYERR_PARMS.
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
// Thirteen DWORDs of 4 bytes each, without padding.
static_assert(sizeof(JOYINFOEX) == 52);

MMRESULT joyGetPosEx(UINT joystickId, JOYINFOEX* info);
MMRESULT joyConfigChanged(DWORD flags);
