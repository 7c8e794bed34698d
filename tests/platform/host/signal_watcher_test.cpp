// SIGTERM and SIGINT as a request taken later: the handler only notes it;
// the handlers that were there come back after.
#include "platform/host/signal_watcher.h"

#include <gtest/gtest.h>
#include <signal.h>


namespace {

volatile sig_atomic_t g_before = 0;
void CountBefore(int) { g_before = g_before + 1; }

// The disposition of `sig` as a handler address.
void (*HandlerOf(int sig))(int) {
  struct sigaction now{};
  sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

TEST(SignalWatcher, EachSignalIsTakenOnceThenTheOldHandlersReturn) {
  g_before = 0;
  struct sigaction counting{}, oldTerm{}, oldInt{};
  counting.sa_handler = CountBefore;
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &counting, &oldTerm), 0);
  ASSERT_EQ(sigaction(SIGINT, &counting, &oldInt), 0);
  {
    host::SignalWatcher watcher;
    EXPECT_FALSE(watcher.TakeRequest());
    for (int sig : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(sig);
      ASSERT_EQ(raise(sig), 0);  // the process goes on: the signal is caught
      EXPECT_TRUE(watcher.TakeRequest());
      EXPECT_FALSE(watcher.TakeRequest()) << "taken once";
    }
    EXPECT_EQ(g_before, 0) << "the watcher's handler, not the one before it";
  }
  EXPECT_EQ(HandlerOf(SIGTERM), &CountBefore);
  EXPECT_EQ(HandlerOf(SIGINT), &CountBefore);
  raise(SIGTERM);
  EXPECT_EQ(g_before, 1);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
}

TEST(SignalWatcher, ASignalTheProgramWasStartedWithIgnoredStaysIgnored) {
  struct sigaction ignore{}, old{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &ignore, &old), 0);
  void (*const term)(int) = HandlerOf(SIGTERM);
  {
    host::SignalWatcher watcher;
    EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
    EXPECT_NE(HandlerOf(SIGTERM), term) << "SIGTERM is caught";
    raise(SIGINT);
    EXPECT_FALSE(watcher.TakeRequest());
  }
  EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGTERM), term);
  sigaction(SIGINT, &old, nullptr);
}

}  // namespace
