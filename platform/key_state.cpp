// The thread's key state: GetKeyState, GetAsyncKeyState and what the message
// queue and the dialogs tell it.
#include "platform/key_state.h"

#include "platform/service_lifecycle.h"

namespace platform::keys {
namespace {

struct Key {
  BYTE state = 0;  // 0x80 down, 0x01 toggle
  bool latched = false;
  bool dialogOwned = false;
};

struct KeyTable {
  Key keys[256];
};

ServiceRecord<KeyTable> g_table;

// The mask keeps any value inside the 256 entries. The table exists only between StartKeyState and
// StopKeyState.
Key& KeyFor(WPARAM virtualKey) { return g_table->keys[virtualKey & 0xFF]; }

constexpr LPARAM kPreviousStateBit = LPARAM{1} << 30;

}  // namespace

void NoteTaken(MSG& msg) {
  Key& k = KeyFor(msg.wParam);
  const bool wasDown = (k.state & 0x80) != 0;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    // Bit 30 is rewritten from the table whatever the message carried, since TakeForDialog tells a
    // fresh press from a repeat by it.
    msg.lParam = wasDown ? (msg.lParam | kPreviousStateBit) : (msg.lParam & ~kPreviousStateBit);
    if (!wasDown) {
      k.state ^= 0x01;
      k.latched = true;
      k.dialogOwned = false;
    }
    k.state |= 0x80;
  } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
    k.state &= static_cast<BYTE>(~0x80);
    k.dialogOwned = false;
  }
}

Press TakeForDialog(const MSG& msg) {
  Key& k = KeyFor(msg.wParam);
  if ((msg.lParam & kPreviousStateBit) == 0) {
    k.dialogOwned = true;
    // Without this the next GetAsyncKeyState after the release would report the dialog's press to
    // the program.
    k.latched = false;
    return Press::Fresh;
  }
  return k.dialogOwned ? Press::OwnRepeat : Press::ForeignRepeat;
}

void ForgetPresses() {
  for (Key& k : g_table->keys) k.latched = false;
}


}  // namespace platform::keys

namespace platform {
void StartKeyState() { keys::g_table.Make(); }
void StopKeyState() { keys::g_table.Free(); }
}  // namespace platform

SHORT GetKeyState(int virtualKey) {
  const BYTE k = platform::keys::KeyFor(static_cast<WPARAM>(virtualKey)).state;
  SHORT s = static_cast<SHORT>(k & 0x01);
  // Sets the sign bit as well as 0x80, so a held key reads as negative; held with the toggle on,
  // it gives 0xFF81.
  if (k & 0x80) s = static_cast<SHORT>(s | static_cast<SHORT>(0xFF80));
  return s;
}

SHORT GetAsyncKeyState(int virtualKey) {
  platform::keys::Key& k = platform::keys::KeyFor(static_cast<WPARAM>(virtualKey));
  const bool latched = k.latched;
  // Cleared before the ownership test, so a poll uses up the latch even when it answers 0. A tap
  // between two polls gives 1 once, then 0.
  k.latched = false;
  if (k.dialogOwned) return 0;
  SHORT s = latched ? SHORT{1} : SHORT{0};
  if (k.state & 0x80) s = static_cast<SHORT>(s | static_cast<SHORT>(0x8000));
  return s;
}
