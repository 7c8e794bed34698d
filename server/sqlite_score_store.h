// The store in one SQLite file (sqlite_schema.h), in WAL mode with a busy
// timeout, so readers never wait for the writer; every commit is synced
// before it is reported. One writer connection, and a pool of readers that
// grows to the number of requests reading at once.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/reader_pool.h"
#include "server/score_store.h"

namespace scores {

class SqliteScoreStore final : public ScoreStore {
 public:
  // Null with the reason in `error` when the file is refused or cannot be opened.
  static std::unique_ptr<SqliteScoreStore> Open(const std::string& path, std::string& error);
  ~SqliteScoreStore() override;

  bool Apply(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
             std::string& error) override;
  bool Top(int limit, std::vector<RankedEntry>& out) override;
  bool Around(std::string_view name, int before, int after, std::vector<RankedEntry>& out) override;
  bool Find(std::string_view name, std::optional<RankedEntry>& out) override;
  bool Count(int64_t& out) override;

 private:
  struct Connection;
  using Reader = ReaderPool<Connection>::Lease;
  explicit SqliteScoreStore(std::string path);
  std::unique_ptr<Connection> OpenConnection(bool writer, std::string& error);
  Reader Borrow();
  // Says on stderr why a read failed; false.
  bool ReadFailed(const Connection* c);

  std::string path_;
  std::mutex writerMutex_;
  std::unique_ptr<Connection> writer_;
  ReaderPool<Connection> readers_;
};

}  // namespace scores
