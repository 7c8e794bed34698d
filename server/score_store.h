// The ranking: the best score of each name, kept in a SQLite file (the
// default) or in a PostgreSQL database that several servers share.
//
// One row per name (its CP932 bytes, compared exactly, so names differing in
// case are different entries). A better score raises the row; an equal or
// lower one leaves it as it is, as the game's own table does. The ranking is
// by score, higher first; equal scores share a rank and the later one is
// listed first, as in the game's table.
//
// A rank costs the same at any size of the table: the store keeps counts of
// entries per score range (rank_counts.h), so a rank sums a bounded number of
// counts instead of counting the entries ahead.
#pragma once

#include <cstdint>
#include <memory>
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
  // `where` is a file name (SQLite) or a postgresql:// or postgres:// address.
  // Opens the database, creating its tables when it is new; refuses one
  // that is damaged or not this server's, before writing anything to it.
  // Null with a message in `error` (never holding a password) when that fails.
  static std::unique_ptr<ScoreStore> Open(const std::string& where, std::string& error);
  virtual ~ScoreStore() = default;

  // Applies the submissions in order in one transaction: all of them are
  // committed (and synced) or none is. Thread-safe.
  virtual bool Apply(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
                     std::string& error) = 0;

  // Reads, each from one consistent state; false when the database cannot be
  // read (the reason goes to stderr). Thread-safe.
  // The first `limit` entries.
  virtual bool Top(int limit, std::vector<RankedEntry>& out) = 0;
  // The name's entry with up to `before` entries ahead of it and `after`
  // behind it; empty when the name has no entry.
  virtual bool Around(std::string_view name, int before, int after, std::vector<RankedEntry>& out) = 0;
  // The name's entry, or nothing in `out` when it has none.
  virtual bool Find(std::string_view name, std::optional<RankedEntry>& out) = 0;
  virtual bool Count(int64_t& out) = 0;
};

// Whether `where` names a PostgreSQL database rather than a file.
bool IsPostgresAddress(std::string_view where);

// `where` as it may be printed: a PostgreSQL address without its password.
std::string PrintableDatabase(std::string_view where);

}  // namespace scores
