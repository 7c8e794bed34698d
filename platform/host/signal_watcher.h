// SIGTERM and SIGINT as a request to end the program, taken by the game's
// thread when it looks, never acted on inside the signal handler: the
// handler only notes the request. A thread that blocks waiting for events
// looks at least every kLookIntervalMs, so no thread of its own is needed.
#pragma once

#include <cstdint>

namespace host {

class SignalWatcher {
 public:
  // The longest a waiting thread may go without looking: a request is seen
  // well within a second whatever the program waits for.
  static constexpr uint32_t kLookIntervalMs = 200;

  // Catches both signals (one watcher at a time), except one that the
  // program was started with ignored, which stays ignored.
  SignalWatcher();
  // Puts back the handlers that were there before.
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // True once for the signals that came since the last call.
  bool TakeRequest();
};

}  // namespace host
