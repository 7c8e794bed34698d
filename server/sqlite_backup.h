// A consistent copy of the store's SQLite file while servers write to it:
// SQLite's online backup copies every page in one read transaction, so the
// copy is the database as of one commit, whatever commits after it. The copy
// is written beside the target and renamed onto it once complete and checked,
// so an interrupted backup never leaves a half file under the target's name.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

// Copies the store at `source` (refused as the server would refuse it) to
// `target`, in rollback-journal mode so that the one file is the whole copy.
// `entries` is the number of entries copied; false with the reason in `error`.
bool BackupStoreFile(const std::string& source, const std::string& target, int64_t& entries, std::string& error);

}  // namespace scores
