// The thread's key state, kept as key messages are taken from the queue, and
// the parts of it that the dialogs and the polling program see. Internal to
// platform/; the program reads it through GetKeyState and GetAsyncKeyState.
//
// Per key:
// - down and toggle: GetKeyState's bits 0x80 and 0x01, as of the key messages
//   taken so far (a press toggles; repeats of a held key do not);
// - a latched press: set when a press is taken (the key was up before), and
//   taken by the next GetAsyncKeyState of that key, so a press and release
//   that both arrive between two polls are still seen once;
// - dialog ownership: a press that a dialog or message box took (a key-down
//   it handled while shown) is the dialog's until the key is released. While
//   it is, GetAsyncKeyState answers 0 for the key, so a key that closed a
//   dialog never reaches the program however long it is held, and the
//   dialogs act on repeats only of presses that are theirs.
// Latched presses are dropped when a dialog or message box appears or goes,
// so a tap never crosses into or out of one.
#pragma once

#include "platform/window.h"

namespace platform::keys {

// Updates the state for a key message just taken from the queue, and sets
// bit 30 of its lParam to the key's state before it (1: it was down, so a
// key-down is a repeat).
void NoteTaken(MSG& msg);

enum class Press {
  Fresh,          // the key was up before: the press is now the dialog's
  OwnRepeat,      // a repeat of a press that a dialog owns
  ForeignRepeat,  // a repeat of a press made before the dialog took the keys
};
// A shown dialog takes the key-down `msg` (already noted).
Press TakeForDialog(const MSG& msg);

// Drops every latched press.
void ForgetPresses();


}  // namespace platform::keys
