// The store in a PostgreSQL database that several servers share: one
// ranking behind a load balancer. The same tables, rules and answers as the
// SQLite store; the rank counts are kept by a trigger in the transaction of
// every change of a score.
//
// A submission is one upsert that keeps the greater score, so concurrent
// submissions of one name never lose the better one. Write transactions of
// all servers take one advisory lock first: the shared count rows are then
// never locked in two orders at once (no deadlocks), and a server's batch
// commits as a whole, as on SQLite.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/score_store.h"

namespace scores {

class PgConnection;

class PgScoreStore final : public ScoreStore {
 public:
  // Connects, checks the database's tables (creating them in an empty
  // database) and prepares the writer; null with the reason in `error`.
  static std::unique_ptr<PgScoreStore> Open(const std::string& address, std::string& error);
  ~PgScoreStore() override;

  bool Apply(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
             std::string& error) override;
  bool Top(int limit, std::vector<RankedEntry>& out) override;
  bool Around(std::string_view name, int before, int after, std::vector<RankedEntry>& out) override;
  bool Find(std::string_view name, std::optional<RankedEntry>& out) override;
  bool Count(int64_t& out) override;

 private:
  class Reader;
  explicit PgScoreStore(std::string address);
  std::unique_ptr<PgConnection> OpenConnection(bool writer, std::string& error);
  Reader Borrow();
  // One attempt at a batch; `retry` is set when another attempt may succeed.
  bool ApplyOnce(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
                 std::string& error, bool& retry);

  std::string address_;
  std::mutex writerMutex_;
  std::unique_ptr<PgConnection> writer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<PgConnection>> idleReaders_;
};

}  // namespace scores
