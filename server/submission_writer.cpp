/*
 * Groups blocking requests into shared store transactions. Submit queues a pointer to a record on
 * its own stack and sleeps; Run, on the writer thread, takes a batch, applies it without holding
 * the lock, then fills in the results and wakes each waiter. The mutex guards the queue, the stop
 * flag and the done and result members of queued records.
 */
#include "server/submission_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace scores {

// Waits on the stack of the request thread that submitted it.
struct SubmissionWriter::Pending {
  const Submission* submission = nullptr;
  std::optional<StoredResult> result;
  bool done = false;
  std::condition_variable finished;
};

namespace {
// The most submissions in one transaction.
constexpr size_t kMaxBatch = 512;
}  // namespace

SubmissionWriter::SubmissionWriter(ScoreStore& store, Clock clock)
    : store_(store), clock_(std::move(clock)), thread_([this] { Run(); }) {}

SubmissionWriter::~SubmissionWriter() { Stop(); }

std::optional<StoredResult> SubmissionWriter::Submit(const Submission& submission) {
  Pending p;
  p.submission = &submission;
  std::unique_lock lock(mutex_);
  if (stopping_) return std::nullopt;
  queue_.push_back(&p);
  wake_.notify_one();
  p.finished.wait(lock, [&p] { return p.done; });
  return p.result;
}

void SubmissionWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SubmissionWriter::Run() {
  std::vector<Pending*> batch;
  std::vector<const Submission*> submissions;
  std::vector<StoredResult> results;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is answered
      batch.clear();
      // With 600 queued, this pass takes 512; the next finds 88 left, so its wait returns at once
      // without a new wake-up.
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(queue_.front());
        queue_.pop_front();
      }
    }
    submissions.clear();
    for (Pending* p : batch) submissions.push_back(p->submission);
    std::string error;
    const bool committed = store_.Apply(submissions, clock_(), results, error);
    if (!committed) std::fprintf(stderr, "quillon-scores: %zu submissions not stored: %s\n", batch.size(), error.c_str());
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < batch.size(); ++i) {
      if (committed) batch[i]->result = results[i];
      batch[i]->done = true;
      // Notified under the lock: a waiter that sees done returns and destroys its Pending, so a
      // notify after unlocking could touch a dead condition variable.
      batch[i]->finished.notify_one();
    }
  }
}

}  // namespace scores
