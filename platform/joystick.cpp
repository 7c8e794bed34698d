/*
 * Answers joystick queries from the host's reading, copying only the fields the caller's flags ask
 * for; the others keep what the caller had in them.
 */
#include "platform/joystick.h"

#include "platform/diagnostics.h"
#include "platform/host/host.h"

MMRESULT joyGetPosEx(UINT joystickId, JOYINFOEX* info) {
  if (!info || info->dwSize != sizeof(JOYINFOEX) || joystickId > JOYSTICKID2) return JOYERR_PARMS;
  host::JoystickReading r = host::Current().ReadJoystick(static_cast<int>(joystickId));
  if (!r.present) return JOYERR_UNPLUGGED;
  const DWORD f = info->dwFlags;
  if (f & JOY_RETURNX) info->dwXpos = r.x;
  if (f & JOY_RETURNY) info->dwYpos = r.y;
  if (f & JOY_RETURNZ) info->dwZpos = r.z;
  if (f & JOY_RETURNR) info->dwRpos = r.r;
  if (f & JOY_RETURNU) info->dwUpos = r.u;
  if (f & JOY_RETURNV) info->dwVpos = r.v;
  if (f & JOY_RETURNPOV) info->dwPOV = r.pov;
  if (f & JOY_RETURNBUTTONS) {
    info->dwButtons = r.buttons;
    DWORD count = 0;
    // Each step clears the lowest set bit, so the loop runs once per pressed button: 0xA becomes
    // 0x8, then 0, giving 2.
    for (DWORD b = r.buttons; b; b &= b - 1) ++count;
    info->dwButtonNumber = count;
  }
  return JOYERR_NOERROR;
}

MMRESULT joyConfigChanged(DWORD) {
  platform::LogCall("joyConfigChanged");
  return JOYERR_NOERROR;
}
