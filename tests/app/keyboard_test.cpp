// Key phases from the thread's key state: held keys, latched taps, keys a
// dialog took, and their reading during a transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "platform/dialogs/dialogs.h"
#include "platform/key_state.h"
#include "platform/window.h"
#include "tests/support/library_fixture.h"
#include "tests/support/test_window.h"

namespace {

using KeyState = testsupport::LibraryTest;
using Cursor = testsupport::LibraryTest;
using Ime = testsupport::LibraryTest;

// A transition as the display layer would report it through its hook.
int transitionRunning = 0;
void RegisterTransitionHook() {
  ktSystem::DisplayHooks hooks;
  hooks.TransitionRunning = [] { return transitionRunning; };
  ktSystem::SetDisplayHooks(hooks);
}

void TakeAllMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

struct PhaseCase {
  bool down;
  KeyPhase before;
  KeyPhase after;
};

TEST_F(KeyState, PhaseTable) {
  const PhaseCase cases[] = {{true, 0, 1}, {true, 1, 3}, {true, 2, 3}, {true, 3, 3},
                             {false, 0, 0}, {false, 1, 2}, {false, 2, 0}, {false, 3, 2}};
  for (const PhaseCase& c : cases) {
    if (c.down)
      host_.PushKeyDown(VK_SPACE);
    else
      host_.PushKeyUp(VK_SPACE);
    TakeAllMessages();
    KeyPhase phase = c.before;
    ktSystem::KeyState(VK_SPACE, phase);
    EXPECT_EQ(phase, c.after) << "down=" << c.down << " before=" << c.before;
  }
}

TEST_F(KeyState, ReadsZeroDuringATransition) {
  host_.PushKeyDown(VK_LEFT);
  TakeAllMessages();
  RegisterTransitionHook();
  transitionRunning = 1;
  KeyPhase phase = 3;
  ktSystem::KeyState(VK_LEFT, phase);
  EXPECT_EQ(phase, 0);
  transitionRunning = 0;
  ktSystem::KeyState(VK_LEFT, phase);
  EXPECT_EQ(phase, 1);
}

TEST_F(KeyState, FollowsTheMessagesTakenNotTheEventsArrived) {
  host_.PushKeyDown(VK_RIGHT);
  KeyPhase phase = 0;
  ktSystem::KeyState(VK_RIGHT, phase);
  EXPECT_EQ(phase, 0);  // the event is not yet a message taken from the queue
  TakeAllMessages();
  ktSystem::KeyState(VK_RIGHT, phase);
  EXPECT_EQ(phase, 1);
}

TEST_F(KeyState, SpaceAndReturnTogetherGiveReturnNoPress) {
  host_.PushKeyDown(VK_SPACE);
  host_.PushKeyDown(VK_RETURN);
  TakeAllMessages();
  KeyPhase key = 0;
  ktSystem::KeyState(VK_SPACE, key);
  EXPECT_EQ(key, 1);
  ktSystem::KeyState(VK_RETURN, key);
  EXPECT_EQ(key, 3);  // held, not pressed: the ranking does not open
}

// The rules of KeyState as sequences on one key (Space). Each letter is a
// step: D / U the key goes down / up (an event), T the queued messages are
// taken (through the dialog while one is open), O / C a dialog opens / is
// destroyed, S / E a scene transition starts / ends, and a digit is a poll
// that must answer that phase: with a fresh phase of 0 (as the play and
// game-over scenes poll), or after '+' with the phase the previous poll left.
struct RuleCase {
  const char* what;
  const char* steps;
};

LRESULT IgnoringProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

const RuleCase kRuleCases[] = {
    {"a held key reads pressed at every fresh poll, up once released", "DT11UT0"},
    {"a tap between two polls is seen once", "DUT10"},
    {"two taps between two polls are seen once", "DUDUT10"},
    {"repeats of a held key latch nothing", "DT1DTUT0"},
    {"a tap polled during a transition is spent there", "DUTS0E0"},
    {"kept phases: a tap gives pressed, then released, then up", "DUT1+2+0"},
    {"kept phases: held, released, pressed again", "DT1+3UDT+3UT+2+0"},
    {"the press a dialog took reads up while held", "ODTC0DT0UT0DT1"},
    {"a tap made while a dialog is shown is not latched past it", "ODUTC0"},
    {"a tap made before a dialog opened is not latched past it", "DUTOC0"},
    {"a key held since before a dialog is still held after it", "DTOC1+3UT+2"},
    {"a key held since before a dialog stays the program's", "DTODTC1UT0"},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.steps; }

class KeyStateRules : public testsupport::LibraryTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(KeyStateRules, RulesOfHeldTappedAndDialogKeys) {
  const RuleCase& c = GetParam();
  SCOPED_TRACE(c.what);
  HWND main = testsupport::CreateTestWindow();
  ASSERT_NE(main, nullptr);
  RegisterTransitionHook();
  transitionRunning = 0;
  HWND dialog = nullptr;
  KeyPhase phase = 0;
  bool keep = false;
  int step = 0;
  for (const char* p = c.steps; *p; ++p, ++step) {
    SCOPED_TRACE("step " + std::to_string(step) + " '" + std::string(1, *p) + "'");
    switch (*p) {
      case 'D': host_.PushKeyDown(VK_SPACE); break;
      case 'U': host_.PushKeyUp(VK_SPACE); break;
      case 'T': {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
          if (!dialog || !IsDialogMessageA(dialog, &m)) DispatchMessageA(&m);
        break;
      }
      case 'O':
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(112), main, IgnoringProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        break;
      case 'C':
        DestroyWindow(dialog);
        dialog = nullptr;
        break;
      case 'S': transitionRunning = 1; break;
      case 'E': transitionRunning = 0; break;
      case '+': keep = true; break;
      default: {
        if (!keep) phase = 0;
        keep = false;
        ktSystem::KeyState(VK_SPACE, phase);
        EXPECT_EQ(phase, *p - '0');
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeyState, KeyStateRules, ::testing::ValuesIn(kRuleCases));

TEST_F(Cursor, ConfinementAndRelease) {
  EXPECT_EQ(ktSystem::ConfineCursor(1, 2, 301, 402), 1);
  EXPECT_EQ(ktSystem::IsCursorConfined(), 1);
  ASSERT_TRUE(host_.CursorConfinement().has_value());
  EXPECT_EQ(host_.CursorConfinement()->right, 301);
  EXPECT_EQ(ktSystem::ReleaseCursor(), 1);
  EXPECT_EQ(ktSystem::IsCursorConfined(), 0);
  EXPECT_FALSE(host_.CursorConfinement().has_value());
}

TEST_F(Ime, SwitchesTextInput) {
  ktSystem::EnableIme(0);
  EXPECT_FALSE(host_.TextInputEnabled());
  ktSystem::EnableIme(1);
  EXPECT_TRUE(host_.TextInputEnabled());
  EXPECT_EQ(ktSystem::Keyboard.ImeEnabled, 1);
}

}  // namespace
