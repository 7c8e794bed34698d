// System colours of the stand-in.
#include "platform/gdi/gdi.h"

// A classic grey scheme.
DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_ACTIVECAPTION:
      return 0x800000;
    case COLOR_WINDOW:
    case COLOR_CAPTIONTEXT:
    case COLOR_BTNHIGHLIGHT:
      return 0xFFFFFF;
    case COLOR_BTNFACE:
      return 0xC0C0C0;
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
      return 0x808080;
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    default:
      return 0x000000;
  }
}
