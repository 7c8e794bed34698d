#include "platform/registry/registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// An flock on the lock file beside the registry, held for the object's life.
class FileLock {
 public:
  FileLock(const std::string& directory, int mode) {
    const std::string path = directory + "/registry.lock";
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

// Temporary files left by a writer that was killed before its rename. Only
// called under the exclusive lock, when no other writer has one open.
void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir))
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) stale.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const auto& name : stale) ::unlink((directory + "/" + name).c_str());
}

// Replaces target with text; the old file stays whole on failure, and reason
// then says why.
bool ReplaceFile(const std::string& target, const std::string& text, std::string& reason) {
  const std::filesystem::path path(target);
  const std::string directory = path.parent_path().string();
  const std::string prefix = path.filename().string() + ".tmp-";
  RemoveStaleTemporaries(directory, prefix);
  std::string temp = directory + "/" + prefix + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = "cannot create a file in " + directory + ": " + Errno();
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) reason = "cannot write " + temp + ": " + Errno();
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

enum class ReadOutcome { kRead, kDamaged, kFailed };

// Reads and parses the file into tree; on failure tree is empty and reason says why.
ReadOutcome ReadFile(Tree& tree, std::string& reason) {
  tree = Tree();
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
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ParseRegistry(text, tree, &reason)) return ReadOutcome::kRead;
  return ReadOutcome::kDamaged;
}

}  // namespace

std::string RegistryFilePath() { return ConfigDirectory() + "/registry"; }

Session::Session(Mode mode) : mode_(mode) {
  const std::string directory = ConfigDirectory();
  std::string reason;
  if (mode == Mode::kRead) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return;  // nothing stored yet
    {
      // Without the lock (a folder that cannot be written) the read still
      // sees a whole file, since every write is one rename.
      FileLock shared(directory, LOCK_SH);
      if (ReadFile(tree_, reason) != ReadOutcome::kDamaged) return;
    }
    // Damaged: look again under the exclusive lock (another copy may have
    // repaired or moved it meanwhile) and move it aside.
    FileLock exclusive(directory, LOCK_EX);
    if (exclusive.Held() && ReadFile(tree_, reason) == ReadOutcome::kDamaged) MoveDamagedFileAside(reason, reason);
    if (!exclusive.Held()) tree_ = Tree();
    return;
  }

  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    Fail("cannot create the folder " + directory + ": " + ec.message());
    return;
  }
  lock_ = std::make_unique<FileLock>(directory, LOCK_EX);
  if (!lock_->Held()) {
    Fail("cannot lock it (" + lock_->Error() + ")");
    return;
  }
  const ReadOutcome read = ReadFile(tree_, reason);
  if (read == ReadOutcome::kFailed || (read == ReadOutcome::kDamaged && !MoveDamagedFileAside(reason, reason))) {
    Fail(reason);
    return;
  }
  target_ = WriteTarget();
}

Session::~Session() = default;

void Session::Fail(const std::string& reason) {
  status_ = ERROR_REGISTRY_IO_FAILED;
  failure_ = RegistryFilePath() + ": " + reason;
  tree_ = Tree();
  lock_.reset();
}

LONG Session::Commit() {
  if (mode_ != Mode::kWrite || status_ != ERROR_SUCCESS) return status_;
  if (changed_) {
    std::string reason;
    if (!ReplaceFile(target_, FormatRegistry(tree_), reason)) {
      Fail(reason);
      return status_;
    }
  }
  changed_ = false;
  lock_.reset();
  return status_;
}

Tree LoadRegistry() {
  Session session(Session::Mode::kRead);
  return std::move(session.GetTree());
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
