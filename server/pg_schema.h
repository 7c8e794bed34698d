// The store's tables in a PostgreSQL database, and the checks before the
// server writes to one. The database (its current schema) is this server's
// when it holds the table quillon_scores_schema with our version and our
// tables' columns; an empty one is made ours, under an advisory lock that a
// second server starting at the same moment waits for. Any other database
// is refused without a change: another program's tables, or an older or
// newer version of this server's.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

class PgConnection;

constexpr int kPgSchemaVersion = 2;  // as kSqliteSchemaVersion: the same tables
// The advisory lock of the store's set-up and of every write transaction.
constexpr int64_t kPgStoreLock = 0x5153435202;

// Checks the database, creating the store's tables when it has none;
// false with the reason in `error`.
bool PreparePgDatabase(PgConnection& db, std::string& error);

}  // namespace scores
