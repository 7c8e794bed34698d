// The store in a PostgreSQL database that several servers share: one
// ranking behind a load balancer. The same tables, rules and answers as the
// SQLite store.
//
// A batch is one transaction in two round trips: it locks the rows of its
// names, works out each submission's outcome from them, then writes each
// name's best submission with an upsert that keeps the greater score in one
// statement, and moves the rank counts by the batch's changes, all in the
// same transaction. Rows, names and counts are taken in one order by every
// server, so two servers' batches never wait for each other in a circle and
// commit side by side. When another server entered a name between the two
// round trips, the transaction fails and is tried again.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/reader_pool.h"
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
  using Reader = ReaderPool<PgConnection>::Lease;
  explicit PgScoreStore(std::string address);
  std::unique_ptr<PgConnection> OpenConnection(bool writer, std::string& error);
  Reader Borrow();
  // One attempt at a batch; `retry` is set when another attempt may succeed.
  bool ApplyOnce(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
                 std::string& error, bool& retry);

  std::string address_;
  std::mutex writerMutex_;
  std::unique_ptr<PgConnection> writer_;
  ReaderPool<PgConnection> readers_;
};

}  // namespace scores
