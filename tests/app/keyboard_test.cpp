// Key phases from the thread's key state, and their reading during a transition.
#include <gtest/gtest.h>

#include "app/keyboard.h"
#include "draw/present.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"

namespace {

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

TEST(KeyState, PhaseTable) {
  host::HeadlessHost host;
  const PhaseCase cases[] = {{true, 0, 1}, {true, 1, 3}, {true, 2, 3}, {true, 3, 3},
                             {false, 0, 0}, {false, 1, 2}, {false, 2, 0}, {false, 3, 2}};
  for (const PhaseCase& c : cases) {
    if (c.down)
      host.PushKeyDown(VK_SPACE);
    else
      host.PushKeyUp(VK_SPACE);
    TakeAllMessages();
    KeyPhase phase = c.before;
    ktSystem::KeyState(VK_SPACE, phase);
    EXPECT_EQ(phase, c.after) << "down=" << c.down << " before=" << c.before;
  }
}

TEST(KeyState, ReadsZeroDuringATransition) {
  host::HeadlessHost host;
  host.PushKeyDown(VK_LEFT);
  TakeAllMessages();
  ktDraw::TransitionStep = 5;
  KeyPhase phase = 3;
  ktSystem::KeyState(VK_LEFT, phase);
  EXPECT_EQ(phase, 0);
  ktDraw::TransitionStep = 0;
  ktSystem::KeyState(VK_LEFT, phase);
  EXPECT_EQ(phase, 1);
}

TEST(KeyState, FollowsTheMessagesTakenNotTheEventsArrived) {
  host::HeadlessHost host;
  host.PushKeyDown(VK_RIGHT);
  KeyPhase phase = 0;
  ktSystem::KeyState(VK_RIGHT, phase);
  EXPECT_EQ(phase, 0);  // the event is not yet a message taken from the queue
  TakeAllMessages();
  ktSystem::KeyState(VK_RIGHT, phase);
  EXPECT_EQ(phase, 1);
}

TEST(KeyState, SpaceAndReturnTogetherGiveReturnNoPress) {
  host::HeadlessHost host;
  host.PushKeyDown(VK_SPACE);
  host.PushKeyDown(VK_RETURN);
  TakeAllMessages();
  KeyPhase key = 0;
  ktSystem::KeyState(VK_SPACE, key);
  EXPECT_EQ(key, 1);
  ktSystem::KeyState(VK_RETURN, key);
  EXPECT_EQ(key, 3);  // held, not pressed: the ranking does not open
}

TEST(Cursor, ConfinementAndRelease) {
  host::HeadlessHost host;
  EXPECT_EQ(ktSystem::ConfineCursor(1, 2, 301, 402), 1);
  EXPECT_EQ(ktSystem::IsCursorConfined(), 1);
  ASSERT_TRUE(host.CursorConfinement().has_value());
  EXPECT_EQ(host.CursorConfinement()->right, 301);
  EXPECT_EQ(ktSystem::ReleaseCursor(), 1);
  EXPECT_EQ(ktSystem::IsCursorConfined(), 0);
  EXPECT_FALSE(host.CursorConfinement().has_value());
}

TEST(Ime, SwitchesTextInput) {
  host::HeadlessHost host;
  ktSystem::EnableIme(0);
  EXPECT_FALSE(host.TextInputEnabled());
  ktSystem::EnableIme(1);
  EXPECT_TRUE(host.TextInputEnabled());
  EXPECT_EQ(ktSystem::ImeEnabled, 1);
}

}  // namespace
