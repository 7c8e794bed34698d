// The ranking, kept in one SQLite file: the best score of each name.
//
// One row per name (its CP932 bytes, compared exactly, so names differing in
// case are different entries). A better score raises the row; an equal or
// lower one leaves it as it is, as the game's own table does. The ranking is
// by score, higher first; equal scores share a rank and the later one is
// listed first, as in the game's table.
//
// The file is opened in WAL mode with a busy timeout, so readers never wait
// for the writer; every commit is synced before it is reported.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/submission.h"

namespace scores {

struct RankedEntry {
  int64_t rank = 0;          // 1 + the number of entries with a higher score
  std::string name;          // CP932 bytes
  std::string displayName;   // UTF-8
  uint32_t score = 0;
  int64_t achievedMs = 0;    // Unix time in milliseconds when the score was reached
};

enum class Outcome {
  kEntered,  // a new name
  kRaised,   // a better score for a name already ranked
  kKept,     // not better than the stored score: nothing changed
};

struct StoredResult {
  Outcome outcome = Outcome::kKept;
  uint32_t storedScore = 0;  // the name's score after the submission
};

class ScoreStore {
 public:
  // Opens the file, creating it and its table when missing; null with a
  // message in `error` when that fails.
  static std::unique_ptr<ScoreStore> Open(const std::string& path, std::string& error);
  ~ScoreStore();

  // Applies the submissions in order in one transaction: all of them are
  // committed (and synced) or none is. Thread-safe; one writer at a time.
  bool Apply(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
             std::string& error);

  // Reads, each in one read transaction; false when the file cannot be read.
  // The first `limit` entries.
  bool Top(int limit, std::vector<RankedEntry>& out);
  // The name's entry with up to `before` entries ahead of it and `after`
  // behind it; empty when the name has no entry.
  bool Around(std::string_view name, int before, int after, std::vector<RankedEntry>& out);
  // The name's entry, or nothing in `out` when it has none.
  bool Find(std::string_view name, std::optional<RankedEntry>& out);
  bool Count(int64_t& out);

 private:
  struct Connection;
  class Reader;
  explicit ScoreStore(std::string path);
  std::unique_ptr<Connection> OpenConnection(bool writer, std::string& error);
  Reader Borrow();

  std::string path_;
  std::mutex writerMutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
};

}  // namespace scores
