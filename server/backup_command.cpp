#include "server/backup_command.h"

#include <cstdio>

#include "server/score_store.h"
#include "server/sqlite_backup.h"

namespace scores {

int RunBackupCommand(const std::string& database, const std::string& target) {
  if (IsPostgresAddress(database)) {
    std::fprintf(stderr,
                 "quillon-scores: --backup copies a SQLite file; back up a PostgreSQL database with pg_dump\n");
    return 1;
  }
  int64_t entries = 0;
  std::string error;
  if (!BackupStoreFile(database, target, entries, error)) {
    std::fprintf(stderr, "quillon-scores: cannot back up %s: %s\n", database.c_str(), error.c_str());
    return 1;
  }
  std::printf("quillon-scores: backed up %lld entries of %s to %s\n", static_cast<long long>(entries),
              database.c_str(), target.c_str());
  return 0;
}

}  // namespace scores
