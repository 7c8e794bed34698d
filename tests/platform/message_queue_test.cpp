// WaitMessage on the headless host: it blocks only while nothing came in.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/test_window.h"

namespace {

int g_activations = 0;

LRESULT CountActivations(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP && wParam) ++g_activations;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

using MessageQueueTest = testsupport::PlatformTest;

// The activation is sent to the window procedure and queues nothing; a wait
// that went on after it would keep a program that waits for its activation
// asleep until some other event came (on Wayland none does).
TEST_F(MessageQueueTest, WaitMessageReturnsAfterHandlingAnEventThatQueuedNothing) {
  g_activations = 0;
  ASSERT_NE(testsupport::CreateTestWindow(CountActivations), nullptr);
  int waits = 0;
  host_.SetIdleHandler([&] { ++waits; });
  host_.PushActivate();
  WaitMessage();
  EXPECT_EQ(g_activations, 1);
  EXPECT_EQ(waits, 0);
  WaitMessage();  // now nothing is pending: it waits
  EXPECT_EQ(waits, 1);
}

}  // namespace
