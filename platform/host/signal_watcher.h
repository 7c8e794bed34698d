// SIGTERM and SIGINT as a request to end the program, taken by the game's
// thread when it looks, never acted on inside the signal handler: the
// handler only notes the request and writes one byte to a pipe; a thread of
// the watcher reads it and calls `wake`, so a thread blocked waiting for
// events looks at once.
#pragma once

#include <functional>
#include <thread>

namespace host {

class SignalWatcher {
 public:
  // Catches both signals (one watcher at a time), except one that the
  // program was started with ignored, which stays ignored. `wake` runs on the
  // watcher's thread, once per signal.
  explicit SignalWatcher(std::function<void()> wake);
  // Puts back the handlers that were there before.
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // True once for the signals that came since the last call.
  bool TakeRequest();

 private:
  void Watch();

  std::function<void()> wake_;
  int pipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace host
