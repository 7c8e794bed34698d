#include "platform/registry/registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/config_dir.h"
#include "platform/diagnostics.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_format.h"
#include "platform/regular_file.h"

namespace platform::registry {

// An flock on kLockName in a folder, held for the object's life.
class FileLock {
 public:
  FileLock(const std::string& directory, int mode) {
    const std::string path = directory + "/" + std::string(kLockName);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
      error_ = path + ": " + std::strerror(errno);
      return;
    }
    int rc;
    do {
      rc = ::flock(fd_, mode);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      error_ = path + ": " + std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

namespace {

std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The temporaries of a write: kTempPrefix and the six characters mkostemp
// puts in place of "XXXXXX".
bool IsTemporaryName(const char* name) {
  const size_t prefix = kTempPrefix.size();
  if (std::strncmp(name, kTempPrefix.data(), prefix) != 0 || std::strlen(name) != prefix + 6) return false;
  for (const char* c = name + prefix; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

// True for a temporary of ours: a regular file of this user with no other
// name, holding nothing or the start of a registry file this program wrote.
bool IsOurTemporary(int directoryFd, const char* name) {
  const int fd = ::openat(directoryFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  char head[kFileSignature.size()];
  bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
  if (ours) {
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ours = n >= 0 && std::memcmp(head, kFileSignature.data(), static_cast<size_t>(n)) == 0;
  }
  ::close(fd);
  return ours;
}

// Temporary files left by a writer that was killed before its rename. Only
// called under the exclusive lock of their folder, when no other writer has
// one open; nothing but a temporary of ours is removed.
void RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir))
    if (IsTemporaryName(entry->d_name) && IsOurTemporary(::dirfd(dir), entry->d_name)) stale.emplace_back(entry->d_name);
  for (const auto& name : stale) ::unlinkat(::dirfd(dir), name.c_str(), 0);
  ::closedir(dir);
}

// Gives the new file the mode and owner of the one it replaces (a file that
// is not there yet stays 0600, as made). False with the reason when the owner
// cannot be kept.
bool KeepModeAndOwner(int fd, const std::string& target, std::string& reason) {
  struct stat old {}, made {};
  if (::stat(target.c_str(), &old) != 0 || ::fstat(fd, &made) != 0) return true;
  if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    reason = "cannot keep its owner: " + Errno();
    return false;
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    reason = "cannot keep its mode: " + Errno();
    return false;
  }
  return true;
}

// Replaces target with text through a temporary beside it; the old file stays
// whole on failure, and reason then says why.
bool ReplaceFile(const std::string& target, const std::string& text, std::string& reason) {
  const std::string directory = std::filesystem::path(target).parent_path().string();
  RemoveStaleTemporaries(directory);
  std::string temp = directory + "/" + std::string(kTempPrefix) + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = "cannot create a file in " + directory + ": " + Errno();
    return false;
  }
  bool ok = KeepModeAndOwner(fd, target, reason);
  if (ok && !(WriteAll(fd, text) && ::fsync(fd) == 0)) {
    reason = "cannot write " + temp + ": " + Errno();
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    reason = "cannot write " + temp + ": " + Errno();
    ok = false;
  }
  if (ok && ShouldFail("registry.rename")) {
    reason = "cannot replace it: injected failure";
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    reason = "cannot replace it: " + Errno();
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(directory);
  if (CallLogEnabled()) LogCall("registry file replaced");
  return true;
}

// The text of the tree within the read limit: without its comments when they
// would take it over. False with the reason when even that is too large.
bool TextWithinLimit(const Tree& tree, std::string& text, std::string& reason) {
  text = FormatRegistry(tree);
  if (text.size() <= kMaxRegistryFileSize) return true;
  text = FormatRegistry(tree, Comments::kWithout);
  if (text.size() <= kMaxRegistryFileSize) return true;
  reason = "the table would take " + std::to_string(text.size()) + " bytes, over the limit of " +
           std::to_string(kMaxRegistryFileSize) + " that it is read with; it was not written";
  text.clear();
  return false;
}

// Renames a damaged registry file to "registry.damaged-<UTC time>", with a
// counter behind it when that name is taken, so no earlier copy is replaced.
// A symbolic link is moved itself, never its target. Called with the
// exclusive lock held.
bool MoveDamagedFileAside(const std::string& why, std::string& reason) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = RegistryFilePath() + ".damaged-" + stamp;
  std::string target = base;
  struct stat st {};
  for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n) target = base + "-" + std::to_string(n);
  if (::rename(RegistryFilePath().c_str(), target.c_str()) != 0) {
    reason = "damaged (" + why + ") and cannot be moved aside: " + Errno();
    return false;
  }
  std::fprintf(stderr, "quillon: the registry file %s could not be read (%s); it was moved to %s\n",
               RegistryFilePath().c_str(), why.c_str(), target.c_str());
  LogCall("registry damaged file moved to " + target);
  return true;
}

// The file a write replaces: the target of a link to a regular file, else
// the registry path itself (a link to anything else has been moved aside).
std::string WriteTarget() {
  const std::string path = RegistryFilePath();
  struct stat link {}, file {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Takes the lock beside the file that a write would replace, so that every
// copy of the program writing that file, whichever folder links to it, takes
// the same lock. target is that file; the link is looked at again once the
// lock is held, in case it was changed meanwhile.
std::unique_ptr<FileLock> LockTarget(int mode, std::string& target) {
  std::unique_ptr<FileLock> lock;
  for (int attempt = 0; attempt < 8; ++attempt) {
    target = WriteTarget();
    lock.reset();  // a second flock of one file in this process would wait for the first
    lock = std::make_unique<FileLock>(std::filesystem::path(target).parent_path().string(), mode);
    if (!lock->Held() || WriteTarget() == target) break;
  }
  return lock;
}

}  // namespace

std::string RegistryFilePath() { return ConfigDirectory() + "/registry"; }

void Session::Clear() {
  tree_ = Tree();
  view_ = TextView();
}

Session::ReadOutcome Session::ReadFile(std::string& reason) {
  Clear();
  if (CallLogEnabled()) LogCall("registry file read");
  if (ShouldFail("registry.read")) {
    reason = "cannot read it: injected failure";
    return ReadOutcome::kFailed;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  switch (ReadRegularFile(RegistryFilePath(), kMaxRegistryFileSize, bytes, &why)) {
    case ReadResult::Ok:
      break;
    case ReadResult::Missing:
      return ReadOutcome::kRead;
    case ReadResult::NotRegular:
    case ReadResult::TooLarge:
      reason = why;
      return ReadOutcome::kDamaged;
    case ReadResult::Failed:
      reason = "cannot read it: " + why;
      return ReadOutcome::kFailed;
  }
  if (mode_ == Mode::kRead) return view_.Load(std::move(bytes), &reason) ? ReadOutcome::kRead : ReadOutcome::kDamaged;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseRegistry(text, tree_, &reason) ? ReadOutcome::kRead : ReadOutcome::kDamaged;
}

Session::Session(Mode mode) : mode_(mode) {
  const std::string directory = ConfigDirectory();
  std::string reason, target;
  if (mode == Mode::kRead) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return;  // nothing stored yet
    {
      // Without the lock (a folder that cannot be written) the read still
      // sees a whole file, since every write is one rename.
      const auto shared = LockTarget(LOCK_SH, target);
      if (ReadFile(reason) != ReadOutcome::kDamaged) return;
    }
    // Damaged: look again under the exclusive lock (another copy may have
    // repaired or moved it meanwhile) and move it aside.
    const auto exclusive = LockTarget(LOCK_EX, target);
    if (exclusive->Held() && ReadFile(reason) == ReadOutcome::kDamaged) MoveDamagedFileAside(reason, reason);
    if (!exclusive->Held()) Clear();
    return;
  }

  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    Fail("cannot create the folder " + directory + ": " + ec.message());
    return;
  }
  // A damaged file moved aside may have been a link: the lock is then taken
  // again, beside the file that the write now replaces.
  for (int attempt = 0;; ++attempt) {
    lock_.reset();
    lock_ = LockTarget(LOCK_EX, target);
    if (!lock_->Held()) {
      Fail("cannot lock it (" + lock_->Error() + ")");
      return;
    }
    const ReadOutcome read = ReadFile(reason);
    if (read == ReadOutcome::kFailed || (read == ReadOutcome::kDamaged && !MoveDamagedFileAside(reason, reason))) {
      Fail(reason);
      return;
    }
    if (read == ReadOutcome::kRead || WriteTarget() == target || attempt == 1) break;
  }
  target_ = target;
}

Session::~Session() = default;

void Session::Fail(const std::string& reason) {
  status_ = ERROR_REGISTRY_IO_FAILED;
  failure_ = RegistryFilePath() + ": " + reason;
  Clear();
  lock_.reset();
}

LONG Session::Commit() {
  if (mode_ != Mode::kWrite || status_ != ERROR_SUCCESS) return status_;
  if (changed_) {
    std::string reason, text;
    if (!TextWithinLimit(tree_, text, reason) || !ReplaceFile(target_, text, reason)) {
      Fail(reason);
      return status_;
    }
  }
  changed_ = false;
  lock_.reset();
  return status_;
}

LONG UpdateRegistry(const std::function<LONG(Tree& tree, bool& changed)>& change) {
  Session session(Session::Mode::kWrite);
  if (session.Status() != ERROR_SUCCESS) return session.Status();
  bool changed = false;
  LONG result = change(session.GetTree(), changed);
  if (result != ERROR_SUCCESS) return result;
  if (changed) session.MarkChanged();
  return session.Commit();
}

}  // namespace platform::registry
