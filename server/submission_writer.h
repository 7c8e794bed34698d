// The one thread that writes submissions. Request threads hand it their
// submission and wait; it commits whatever has queued up meanwhile in one
// synced transaction, so that a commit's sync is shared by every request
// that waited for it, and then answers each of them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "server/score_store.h"

namespace scores {

class SubmissionWriter {
 public:
  using Clock = std::function<int64_t()>;  // Unix time in milliseconds
  SubmissionWriter(ScoreStore& store, Clock clock);
  ~SubmissionWriter();  // Stop()

  // Commits the submission and gives its result, or nothing when it could
  // not be stored (the store failed, or the writer has stopped).
  std::optional<StoredResult> Submit(const Submission& submission);

  // Commits what is queued, then ends the thread; later submissions fail.
  void Stop();

 private:
  struct Pending;
  void Run();

  ScoreStore& store_;
  Clock clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace scores
