#include "server/sqlite_schema.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/sqlite_db.h"

namespace scores {
namespace {

// Kept with every change of a score: see rank_counts.h. The levels are the
// eight of kRankLevels; a bucket ending in the digit 0 is not counted.
constexpr const char* kSchema = R"sql(
CREATE TABLE scores (
  name         BLOB PRIMARY KEY,  -- CP932 bytes, compared exactly
  display_name TEXT NOT NULL,     -- the same name in UTF-8
  score        INTEGER NOT NULL,
  check_value  INTEGER NOT NULL,  -- as sent with the score
  achieved_at  INTEGER NOT NULL   -- Unix time in milliseconds
) WITHOUT ROWID;
CREATE INDEX scores_ranking ON scores (score, achieved_at, name);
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

enum class FileKind { kEmpty, kOurs, kRefused };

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

std::string ReadFailure(Database& db) {
  const int code = sqlite3_errcode(db.handle());
  if (code == SQLITE_NOTADB) return "the file is not a SQLite database";
  if (code == SQLITE_CORRUPT) return "the database is damaged (" + db.error() + ")";
  return "cannot read the database: " + db.error();
}

// What the file holds, read in the transaction the caller holds.
FileKind Inspect(Database& db, std::string& error) {
  std::string applicationId, version, objects, scores, counts, triggers;
  if (!QueryText(db, "PRAGMA application_id", applicationId) || !QueryText(db, "PRAGMA user_version", version) ||
      !QueryList(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name", objects) ||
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
    const bool older = !version.empty() && version[0] != '-' && std::stoll(version) < kSqliteSchemaVersion;
    error = "the database has schema version " + version + " (" +
            (older ? "an older" : "a newer or unknown") + " version of this server); this server reads only version " +
            std::to_string(kSqliteSchemaVersion) + (older ? " (the README says how to carry its entries over)" : "");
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
  return true;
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
    sqlite3_busy_timeout(db.handle(), kSqliteBusyTimeoutMs);
    FileKind kind = FileKind::kRefused;
    if (!CheckOpen(db, kind, error)) return false;
  }

  Database db(path, Database::kCreate);
  if (!db.ok()) {
    error = db.error();
    return false;
  }
  sqlite3_busy_timeout(db.handle(), kSqliteBusyTimeoutMs);
  // Made under the write lock: a server starting at the same moment either
  // waits here and then finds the store made, or made it first itself.
  if (!Begin(db, "BEGIN IMMEDIATE", error)) return false;
  const FileKind kind = Inspect(db, error);
  if (kind == FileKind::kEmpty) {
    const std::string marks = "PRAGMA application_id = " + std::to_string(kSqliteApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSqliteSchemaVersion);
    if (!db.Execute(kSchema) || !db.Execute(marks.c_str()) || !db.Execute("COMMIT")) {
      error = "cannot create the store: " + db.error();
      db.Execute("ROLLBACK");
      return false;
    }
  } else {
    db.Execute("ROLLBACK");
    if (kind == FileKind::kRefused) return false;
  }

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
