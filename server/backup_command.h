// quillon-scores --backup FILE: a consistent copy of the running server's
// database, taken by a process of its own beside the server.
#pragma once

#include <string>

namespace scores {

// Copies the store at `database` to `target` and says so on stdout; the
// process's exit code (0 done, 1 failed, with the reason on stderr).
int RunBackupCommand(const std::string& database, const std::string& target);

}  // namespace scores
