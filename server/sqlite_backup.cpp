#include "server/sqlite_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "server/sqlite_db.h"
#include "server/sqlite_schema.h"

namespace scores {
namespace {

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool BackupStoreFile(const std::string& source, const std::string& target, int64_t& entries, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) {
    error = "the backup would replace the database itself";
    return false;
  }
  if (!CheckStoreFile(source, error)) return false;
  Database from(source, Database::kReadOnly);
  if (!from.ok()) {
    error = "cannot open the database: " + from.error();
    return false;
  }
  sqlite3_busy_timeout(from.handle(), kSqliteBusyTimeoutMs);

  const fs::path targetPath(target);
  const std::string part = (targetPath.parent_path() / ("." + targetPath.filename().string() + ".part")).string();
  fs::remove(part, ec);
  fs::remove(part + "-journal", ec);
  bool ok = false;
  {
    Database to(part, Database::kCreate);
    if (!to.ok()) {
      error = "cannot create " + part + ": " + to.error();
      return false;
    }
    sqlite3_busy_timeout(to.handle(), kSqliteBusyTimeoutMs);
    // All pages in one step: one read transaction, one state of the source.
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup) {
      error = "cannot start the backup: " + to.error();
    } else {
      const int rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (rc != SQLITE_DONE) {
        error = "the backup failed: " + std::string(sqlite3_errstr(rc));
      } else {
        Statement mode(to.handle(), "PRAGMA journal_mode = DELETE");
        Statement count(to.handle(), "SELECT count(*) FROM scores");
        if (!mode.ok() || mode.Step() != SQLITE_ROW || !count.ok() || count.Step() != SQLITE_ROW) {
          error = "cannot read the copy: " + to.error();
        } else {
          entries = count.Int(0);
          ok = true;
        }
      }
    }
  }
  // The copy is checked as the server would check it before it takes the name.
  if (ok && !CheckStoreFile(part, error)) {
    error = "the copy fails its check: " + error;
    ok = false;
  }
  if (ok && !SyncPath(part, O_RDONLY)) {
    error = "cannot sync the copy";
    ok = false;
  }
  if (ok) {
    fs::rename(part, target, ec);
    if (ec) {
      error = "cannot rename the copy to " + target + ": " + ec.message();
      ok = false;
    }
  }
  if (!ok) {
    fs::remove(part, ec);
    return false;
  }
  const std::string directory = targetPath.parent_path().empty() ? "." : targetPath.parent_path().string();
  SyncPath(directory, O_RDONLY | O_DIRECTORY);
  return true;
}

}  // namespace scores
