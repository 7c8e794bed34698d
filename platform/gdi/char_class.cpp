// Character classes of the code page.
#include "platform/gdi/gdi.h"

// CP932 single bytes: ASCII letters and digits, and the half-width katakana
// 0xA6-0xDF (letters of the code page). Lead bytes and every other byte are not.
BOOL IsCharAlphaNumericA(CHAR ch) {
  auto b = static_cast<uint8_t>(ch);
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return TRUE;
  return b >= 0xA6 && b <= 0xDF ? TRUE : FALSE;
}
