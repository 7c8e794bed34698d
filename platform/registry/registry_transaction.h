// A registry transaction: several registry calls that see, and change, the
// registry file as one. While the object lives, every Reg* call of this
// process works on one parsed copy of the file, read once when it begins:
//
//   platform::RegistryTransaction tx(platform::RegistryTransaction::Mode::kWrite);
//   RegCreateKeyExA(...); RegQueryValueExA(...); RegSetValueExA(...); ...
//   if (tx.Commit() != ERROR_SUCCESS) { ...tx.Failure()... }
//
// A writing transaction holds the file's exclusive lock from its read to its
// end, so other copies of the program wait for it (and it for them), and its
// changes reach the file in one atomic replacement at Commit(); ending it
// without Commit() drops them. A reading transaction holds the shared lock only
// while it reads, and refuses writes (ERROR_ACCESS_DENIED). When a writing
// transaction cannot read the file or take the lock, every call inside it gives
// Status() and the file is left as it is.
//
// Keep a writing transaction short: nothing inside it may wait for the player
// or the network. One transaction at a time; one begun while another is open
// stays inert (Status() ERROR_BUSY) and the calls keep going to the first.
#pragma once

#include <memory>
#include <string>

#include "platform/registry/registry.h"

namespace platform {

namespace registry {
class Session;
}

class RegistryTransaction {
 public:
  enum class Mode { kRead, kWrite };
  // readyKey (a key path as RegOpenKeyExA takes it, below HKEY_CURRENT_USER)
  // names the key a reading transaction will read: it is indexed while the
  // file is checked, so the file is walked once. Other keys are read as well.
  explicit RegistryTransaction(Mode mode, const char* readyKey = nullptr);
  ~RegistryTransaction();
  RegistryTransaction(const RegistryTransaction&) = delete;
  RegistryTransaction& operator=(const RegistryTransaction&) = delete;

  // ERROR_SUCCESS, ERROR_REGISTRY_IO_FAILED (the file could not be read,
  // locked or replaced) or ERROR_BUSY.
  LONG Status() const;
  // Writes the changes made inside the transaction and ends it; the calls that
  // follow are single calls again. Gives Status().
  LONG Commit();
  // The registry file and the reason, when Status() is a failure.
  std::string Failure() const;
  // The registry file's path.
  static std::string FilePath();

 private:
  std::unique_ptr<registry::Session> session_;  // null when inert
  bool open_ = false;
};

}  // namespace platform
