#include "server/sqlite_schema.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/rank_counts.h"
#include "server/sqlite_db.h"

namespace scores {
namespace {

// The entries. Schema version 1 was this alone, and its files hold exactly
// this text in sqlite_schema: an upgrade recognises them by it, so it never
// changes (a change of these tables is a new schema version).
constexpr const char* kScoresSchema = R"sql(
CREATE TABLE scores (
  name         BLOB PRIMARY KEY,  -- CP932 bytes, compared exactly
  display_name TEXT NOT NULL,     -- the same name in UTF-8
  score        INTEGER NOT NULL,
  check_value  INTEGER NOT NULL,  -- as sent with the score
  achieved_at  INTEGER NOT NULL   -- Unix time in milliseconds
) WITHOUT ROWID;
CREATE INDEX scores_ranking ON scores (score, achieved_at, name);
)sql";

// Added by version 2, kept with every change of a score: see rank_counts.h.
// The levels are the eight of kRankLevels; a bucket ending in the digit 0
// is not counted.
constexpr const char* kRankCountsSchema = R"sql(
CREATE TABLE rank_counts (
  level   INTEGER NOT NULL,  -- the entry's bucket is score >> (4 * level)
  bucket  INTEGER NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (level, bucket)
) WITHOUT ROWID;
CREATE TRIGGER scores_counted_in AFTER INSERT ON scores BEGIN
  INSERT INTO rank_counts (level, bucket, entries)
    SELECT column1, NEW.score >> (4 * column1), 1 FROM (VALUES (0), (1), (2), (3), (4), (5), (6), (7))
    WHERE ((NEW.score >> (4 * column1)) & 15) <> 0
    ON CONFLICT (level, bucket) DO UPDATE SET entries = entries + 1;
END;
CREATE TRIGGER scores_counted_out AFTER DELETE ON scores BEGIN
  UPDATE rank_counts SET entries = entries - 1
    WHERE (level, bucket) IN (SELECT column1, OLD.score >> (4 * column1)
                              FROM (VALUES (0), (1), (2), (3), (4), (5), (6), (7)));
END;
CREATE TRIGGER scores_counted_again AFTER UPDATE OF score ON scores WHEN OLD.score <> NEW.score BEGIN
  UPDATE rank_counts SET entries = entries - 1
    WHERE (level, bucket) IN (SELECT column1, OLD.score >> (4 * column1)
                              FROM (VALUES (0), (1), (2), (3), (4), (5), (6), (7)));
  INSERT INTO rank_counts (level, bucket, entries)
    SELECT column1, NEW.score >> (4 * column1), 1 FROM (VALUES (0), (1), (2), (3), (4), (5), (6), (7))
    WHERE ((NEW.score >> (4 * column1)) & 15) <> 0
    ON CONFLICT (level, bucket) DO UPDATE SET entries = entries + 1;
END;
)sql";

// The columns of each table, in order, as PRAGMA table_info names them.
constexpr const char* kScoresColumns = "name,display_name,score,check_value,achieved_at";
constexpr const char* kRankCountsColumns = "level,bucket,entries";
constexpr const char* kTriggers = "scores_counted_again,scores_counted_in,scores_counted_out";

// Every object of the file, one row each: type, name, table and SQL text.
constexpr const char* kObjectsSql =
    "SELECT type || char(31) || name || char(31) || tbl_name || char(31) || ifnull(sql, '') FROM sqlite_schema "
    "ORDER BY name";

// Another server's upgrade of a large file holds the write lock for
// seconds; a server starting beside it waits for that, not just 5 seconds.
constexpr int kStartWaitMs = 60000;

enum class FileKind { kEmpty, kOurs, kVersionOne, kRefused };

// One text value of a query without parameters, or "" with ok false.
bool QueryText(Database& db, const char* sql, std::string& out) {
  Statement s(db.handle(), sql);
  if (!s.ok()) return false;
  const int rc = s.Step();
  out = rc == SQLITE_ROW ? s.Bytes(0) : "";
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The values of a one-column query, joined by commas.
bool QueryList(Database& db, const char* sql, std::string& out) {
  Statement s(db.handle(), sql);
  if (!s.ok()) return false;
  out.clear();
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) out += (out.empty() ? "" : ",") + s.Bytes(0);
  return rc == SQLITE_DONE;
}

// The rows of a one-column query.
bool QueryRows(Database& db, const char* sql, std::vector<std::string>& out) {
  Statement s(db.handle(), sql);
  if (!s.ok()) return false;
  out.clear();
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) out.push_back(s.Bytes(0));
  return rc == SQLITE_DONE;
}

// Whether a file's objects are those of schema version 1 and nothing else:
// the rows SQLite writes for kScoresSchema, text and all, as in a scratch
// database that has just that schema.
bool AreVersionOneObjects(const std::vector<std::string>& objects, std::string& error) {
  Database scratch(":memory:", Database::kCreate);
  std::vector<std::string> versionOne;
  if (!scratch.ok() || !scratch.Execute(kScoresSchema) || !QueryRows(scratch, kObjectsSql, versionOne)) {
    error = "cannot compare the database with schema version 1: " + scratch.error();
    return false;
  }
  return objects == versionOne;
}

std::string ReadFailure(Database& db) {
  const int code = sqlite3_errcode(db.handle());
  if (code == SQLITE_NOTADB) return "the file is not a SQLite database";
  if (code == SQLITE_CORRUPT) return "the database is damaged (" + db.error() + ")";
  return "cannot read the database: " + db.error();
}

// What the file holds, read in the transaction the caller holds.
FileKind Inspect(Database& db, std::string& error) {
  std::string applicationId, version, objects, scores, counts, triggers;
  std::vector<std::string> allObjects;
  if (!QueryText(db, "PRAGMA application_id", applicationId) || !QueryText(db, "PRAGMA user_version", version) ||
      !QueryList(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name", objects) ||
      !QueryRows(db, kObjectsSql, allObjects) ||
      !QueryList(db, "SELECT name FROM pragma_table_info('scores') ORDER BY cid", scores) ||
      !QueryList(db, "SELECT name FROM pragma_table_info('rank_counts') ORDER BY cid", counts) ||
      !QueryList(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'scores' ORDER BY name",
                 triggers)) {
    error = ReadFailure(db);
    return FileKind::kRefused;
  }
  if (objects.empty() && applicationId == "0" && version == "0") return FileKind::kEmpty;
  const std::string ours = std::to_string(kSqliteApplicationId);
  if (applicationId != ours && applicationId != "0") {
    error = "the file belongs to another program (its application_id is " + applicationId + ")";
  } else if (scores.empty()) {
    error = "the file is another program's database: it has no scores table";
  } else if (version != std::to_string(kSqliteSchemaVersion)) {
    // Version 1 as that release left it is upgraded; anything more or
    // other in a version 1 file could be lost or misread by the upgrade.
    const bool versionOne = version == "1" && applicationId == "0";
    std::string compareError;
    if (versionOne && AreVersionOneObjects(allObjects, compareError)) return FileKind::kVersionOne;
    if (!compareError.empty()) {
      error = compareError;
      return FileKind::kRefused;
    }
    const bool older = !version.empty() && version[0] != '-' && std::stoll(version) < kSqliteSchemaVersion;
    error = "the database has schema version " + version + " (" + (older ? "an older" : "a newer or unknown") +
            " version of this server); " +
            (versionOne ? "it holds more or other than that version made, so it is not upgraded"
                        : "this server reads only version " + std::to_string(kSqliteSchemaVersion)) +
            (older ? " (the README says how to carry its entries over)" : "");
  } else if (applicationId != ours || scores != kScoresColumns || counts != kRankCountsColumns ||
             triggers != kTriggers) {
    error = "the database's tables are not this server's schema";
  } else {
    return FileKind::kOurs;
  }
  return FileKind::kRefused;
}

// PRAGMA quick_check: "ok", or the first problem it found.
bool QuickCheck(Database& db, std::string& error) {
  std::string result;
  if (!QueryText(db, "PRAGMA quick_check(1)", result)) {
    error = ReadFailure(db);
    return false;
  }
  if (result == "ok") return true;
  error = "the database is damaged (quick_check: " + result + ")";
  return false;
}

bool Begin(Database& db, const char* sql, std::string& error) {
  if (db.Execute(sql)) return true;
  error = ReadFailure(db);
  return false;
}

// Checks an open connection's file; `kind` says whether it is empty.
bool CheckOpen(Database& db, FileKind& kind, std::string& error) {
  if (!Begin(db, "BEGIN", error)) return false;
  kind = Inspect(db, error);
  db.Execute("COMMIT");
  if (kind == FileKind::kRefused) return false;
  return kind == FileKind::kEmpty || QuickCheck(db, error);
}

// Counts the entries of a version 1 file into the new rank_counts as the
// triggers count an entry, a level at a time (one grouping per level is
// much quicker on a large file than one of all levels at once).
bool FillRankCounts(Database& db) {
  const std::string lastDigit = std::to_string((1 << kRankDigitBits) - 1);
  for (int level = 0; level < kRankLevels; ++level) {
    const std::string bucket = "(score >> " + std::to_string(kRankDigitBits * level) + ")";
    const std::string fill = "INSERT INTO rank_counts (level, bucket, entries) SELECT " + std::to_string(level) +
                             ", " + bucket + ", count(*) FROM scores WHERE (" + bucket + " & " + lastDigit +
                             ") <> 0 GROUP BY 2";
    if (!db.Execute(fill.c_str())) return false;
  }
  return true;
}

bool IsEmptyOrMissing(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return true;
  if (!std::filesystem::is_regular_file(status)) {
    error = "it is not a regular file";
    return false;
  }
  return std::filesystem::file_size(path, ec) == 0 && !ec;
}

}  // namespace

bool CheckStoreFile(const std::string& path, std::string& error) {
  error.clear();
  if (IsEmptyOrMissing(path, error)) {
    if (error.empty()) error = "there is no database in it";
    return false;
  }
  if (!error.empty()) return false;
  Database db(path, Database::kReadOnly);
  if (!db.ok()) {
    error = db.error();
    return false;
  }
  sqlite3_busy_timeout(db.handle(), kSqliteBusyTimeoutMs);
  FileKind kind = FileKind::kRefused;
  if (!CheckOpen(db, kind, error)) return false;
  if (kind == FileKind::kEmpty) {
    error = "there is no database in it";
    return false;
  }
  return true;  // a version 1 file too: its backup is the old file as it is
}

bool PrepareStoreFile(const std::string& path, std::string& error) {
  error.clear();
  const bool fresh = IsEmptyOrMissing(path, error);
  if (!error.empty()) return false;
  if (!fresh) {
    // Looked at through a read-only connection: a refused file stays as it is.
    Database db(path, Database::kReadOnly);
    if (!db.ok()) {
      error = db.error();
      return false;
    }
    sqlite3_busy_timeout(db.handle(), kStartWaitMs);
    FileKind kind = FileKind::kRefused;
    if (!CheckOpen(db, kind, error)) return false;
  }

  Database db(path, Database::kCreate);
  if (!db.ok()) {
    error = db.error();
    return false;
  }
  sqlite3_busy_timeout(db.handle(), kStartWaitMs);
  // Made or upgraded under the write lock, in one transaction: a server
  // starting at the same moment either waits here and then finds the store
  // made, or made it first itself; a failure leaves the file as it was.
  if (!Begin(db, "BEGIN IMMEDIATE", error)) return false;
  const FileKind kind = Inspect(db, error);
  if (kind == FileKind::kEmpty || kind == FileKind::kVersionOne) {
    const bool upgrade = kind == FileKind::kVersionOne;
    // Checked again under the lock: what is upgraded is what was checked.
    if (upgrade && !QuickCheck(db, error)) {
      db.Execute("ROLLBACK");
      return false;
    }
    const std::string marks = "PRAGMA application_id = " + std::to_string(kSqliteApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSqliteSchemaVersion);
    const bool made = upgrade ? db.Execute(kRankCountsSchema) && FillRankCounts(db)
                              : db.Execute(kScoresSchema) && db.Execute(kRankCountsSchema);
    if (!made || !db.Execute(marks.c_str()) || !db.Execute("COMMIT")) {
      error = (upgrade ? "cannot upgrade the database from schema version 1: " : "cannot create the store: ") +
              db.error();
      db.Execute("ROLLBACK");
      return false;
    }
    if (upgrade)
      std::fprintf(stderr, "quillon-scores: upgraded the database %s from schema version 1 to %d\n", path.c_str(),
                   kSqliteSchemaVersion);
  } else {
    db.Execute("ROLLBACK");
    if (kind == FileKind::kRefused) return false;
  }
  sqlite3_busy_timeout(db.handle(), kSqliteBusyTimeoutMs);

  // WAL: readers never wait for the writer. The switch needs the file to
  // itself for a moment; another server opening it then makes it wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSqliteBusyTimeoutMs);
  for (;;) {
    std::string mode;
    if (QueryText(db, "PRAGMA journal_mode = WAL", mode) && mode == "wal") return true;
    if (sqlite3_errcode(db.handle()) != SQLITE_BUSY && sqlite3_errcode(db.handle()) != SQLITE_LOCKED &&
        !mode.empty()) {
      error = "cannot switch the database to WAL mode (it stays in " + mode + " mode)";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      error = "cannot switch the database to WAL mode: " + db.error();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace scores
