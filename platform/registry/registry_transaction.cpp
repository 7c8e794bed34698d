/*
 * Makes one session the process's current one from construction until Commit() or destruction,
 * whichever comes first. The session object itself lives as long as the transaction, so Status()
 * and Failure() still answer after Commit().
 */
#include "platform/registry/registry_transaction.h"

#include "platform/registry/registry_store.h"

namespace platform {

using registry::Session;

RegistryTransaction::RegistryTransaction(Mode mode, const char* readyKey) {
  // Returning here leaves session_ null and open_ false, so the destructor cannot detach the other
  // transaction's session.
  if (registry::CurrentSession()) return;
  session_ = std::make_unique<Session>(mode == Mode::kWrite ? Session::Mode::kWrite : Session::Mode::kRead,
                                       readyKey ? registry::SplitKeyPath(readyKey) : registry::KeyPath());
  registry::SetCurrentSession(session_.get());
  open_ = true;
}

RegistryTransaction::~RegistryTransaction() {
  if (open_) registry::SetCurrentSession(nullptr);
}

LONG RegistryTransaction::Status() const { return session_ ? session_->Status() : ERROR_BUSY; }

LONG RegistryTransaction::Commit() {
  if (!session_) return ERROR_BUSY;
  if (open_) {
    registry::SetCurrentSession(nullptr);
    open_ = false;
    // Runs once at most: a second Commit() finds open_ false and only repeats the status.
    session_->Commit();
  }
  return session_->Status();
}

std::string RegistryTransaction::FilePath() { return registry::RegistryFilePath(); }

std::string RegistryTransaction::Failure() const { return session_ ? session_->Failure() : std::string(); }

}  // namespace platform
