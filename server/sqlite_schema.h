// The SQLite file of the store: its schema, and the checks that come before
// the server writes anything to a file.
//
// A file is this server's when its application_id and user_version are ours
// and its tables have our columns. A missing or empty file is made ours, in
// one transaction that a second server starting at the same moment waits
// for. A file of schema version 1 holding just what that version made is
// upgraded in place the same way, in one transaction. Any other file is
// refused untouched: another program's database, one from another version
// of this server, or one that fails SQLite's quick integrity check.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

constexpr int32_t kSqliteApplicationId = 0x51534352;  // "QSCR"
constexpr int kSqliteSchemaVersion = 2;               // 1: no rank counts yet
constexpr int kSqliteBusyTimeoutMs = 5000;

// Checks the file, creates the store in it when it is new or upgrades it
// from version 1 (saying so on stderr), and switches it to WAL mode; false
// with the reason in `error`.
bool PrepareStoreFile(const std::string& path, std::string& error);

// Checks an existing file without creating or changing anything, as
// PrepareStoreFile does (a version 1 file passes as it is); false with the
// reason in `error`.
bool CheckStoreFile(const std::string& path, std::string& error);

}  // namespace scores
