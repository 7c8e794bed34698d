// The registry file on disk: platform::ConfigDirectory() + "/registry". When
// it is a symbolic link to a regular file, the file written is the link's final
// target, and "the folder" below is the target's folder: every copy of the
// program that writes one file locks in one place, whichever folder links to it.
//
// The file is guarded by an flock on kLockName in its folder. A session reads
// and parses the file once; a writing session holds the exclusive lock from that
// read until it ends and replaces the file through a temporary in its folder
// (kTempPrefix and six characters: written, synced, renamed), so other
// processes see either the old or the new file, never a torn one and never a
// mix of two writers. The new file keeps the old one's mode and owner; a hard
// link to the old file keeps the old contents, since the rename makes a new
// file. A reading session holds the shared lock only while it reads.
//
// The file is outside input: only a regular file is read, opening never
// blocks, and a file larger than kMaxRegistryFileSize counts as damaged. A
// damaged file is moved aside ("registry.damaged-<UTC time>"; a link is moved
// itself, never its target) and its keys count as missing. A write never
// makes a file larger than that limit: comments are left out when they would
// take it over, and a table too large even without them is not written.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/registry_text_view.h"
#include "platform/registry/registry_tree.h"

namespace platform::registry {

std::string RegistryFilePath();

// A table is well under 4 KB; anything this large is not a file of ours.
constexpr size_t kMaxRegistryFileSize = 2 * 1024 * 1024;

constexpr std::string_view kLockName = "registry.lock";
constexpr std::string_view kTempPrefix = "registry.tmp-";

class FileLock;

class Session {
 public:
  enum class Mode { kRead, kWrite };
  // Reads the file. A reading session that cannot read it (missing, no access)
  // holds an empty registry; a writing one then fails (Status()), so that a
  // file it could not read is never replaced. A writing session parses the
  // file into a Tree; a reading one only checks it and keeps a TextView.
  explicit Session(Mode mode);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Mode GetMode() const { return mode_; }
  // ERROR_SUCCESS, or ERROR_REGISTRY_IO_FAILED when a writing session could not
  // take the lock or read the file, or when its commit failed.
  LONG Status() const { return status_; }
  // The file and the reason, when Status() is a failure.
  const std::string& Failure() const { return failure_; }
  // The writing session's tree.
  Tree& GetTree() { return tree_; }
  // What the calls read: the tree of a writing session, the view of a reading one.
  const Contents& GetContents() const {
    return mode_ == Mode::kWrite ? static_cast<const Contents&>(tree_) : view_;
  }
  void MarkChanged() { changed_ = true; }
  // Writing session: replaces the file with the tree when it was changed, then
  // releases the lock. Gives Status() afterwards.
  LONG Commit();

 private:
  enum class ReadOutcome { kRead, kDamaged, kFailed };
  void Fail(const std::string& reason);
  // Reads and takes in the file; on failure the session holds an empty
  // registry and reason says why.
  ReadOutcome ReadFile(std::string& reason);
  void Clear();

  Mode mode_;
  LONG status_ = 0;
  std::string failure_;
  Tree tree_;
  TextView view_;
  std::unique_ptr<FileLock> lock_;
  std::string target_;  // the file a commit replaces: the registry file, or its link's target
  bool changed_ = false;
};

// Runs change on the registry as it is on disk, in one writing session; when
// change sets `changed`, the tree is written back before the lock is released.
// Returns change's result, or ERROR_REGISTRY_IO_FAILED when the file cannot be
// read or replaced (the file on disk is then as it was).
LONG UpdateRegistry(const std::function<LONG(Tree& tree, bool& changed)>& change);

// The session of the open registry transaction, if any (set by
// platform::RegistryTransaction); the registry calls work on its tree.
Session* CurrentSession();
void SetCurrentSession(Session* session);

}  // namespace platform::registry
