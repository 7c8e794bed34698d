#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/config_dir.h"
#include "platform/diagnostics.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_format.h"

namespace platform::registry {
namespace {

// An flock on the lock file beside the registry, held for the object's life.
class FileLock {
 public:
  FileLock(const std::string& directory, int mode) {
    fd_ = ::open((directory + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    int rc;
    do {
      rc = ::flock(fd_, mode);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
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

 private:
  int fd_ = -1;
};

enum class ReadResult { kRead, kMissing, kError };

ReadResult ReadWholeFile(const std::string& path, std::string& text) {
  text.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kError;
  char buffer[16384];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadResult::kError;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::kRead;
}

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

// Replaces the registry file with text; the old file stays whole on failure.
bool ReplaceFile(const std::string& directory, const std::string& text) {
  std::string temp = directory + "/registry.tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && ShouldFail("registry.rename")) ok = false;
  if (ok) ok = ::rename(temp.c_str(), RegistryFilePath().c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(directory);
  return true;
}

// Renames a damaged registry file to "registry.damaged-<UTC time>", with a
// counter behind it when that name is taken, so no earlier copy is replaced.
// Called with the exclusive lock held.
bool MoveDamagedFileAside(const std::string& why) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = RegistryFilePath() + ".damaged-" + stamp;
  std::string target = base;
  struct stat st {};
  for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n) target = base + "-" + std::to_string(n);
  if (::rename(RegistryFilePath().c_str(), target.c_str()) != 0) return false;
  std::fprintf(stderr, "quillon: the registry file %s could not be read (%s); it was moved to %s\n",
               RegistryFilePath().c_str(), why.c_str(), target.c_str());
  LogCall("registry damaged file moved to " + target);
  return true;
}

// Reads and parses the file; with the exclusive lock held, a damaged file is
// moved aside. False when the file cannot be read, or is damaged and stays.
bool ReadTree(Tree& tree, bool exclusiveLockHeld, bool& damaged) {
  damaged = false;
  tree = Tree();
  std::string text;
  ReadResult read = ReadWholeFile(RegistryFilePath(), text);
  if (read == ReadResult::kMissing) return true;
  if (read == ReadResult::kError) return false;
  std::string error;
  if (ParseRegistry(text, tree, &error)) return true;
  damaged = true;
  return exclusiveLockHeld && MoveDamagedFileAside(error);
}

}  // namespace

std::string RegistryFilePath() { return ConfigDirectory() + "/registry"; }

Tree LoadRegistry() {
  std::string directory = ConfigDirectory();
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0) return Tree();
  Tree tree;
  bool damaged = false;
  {
    FileLock lock(directory, LOCK_SH);
    if (ReadTree(tree, false, damaged) || !damaged) return tree;
  }
  // Damaged: look again under the exclusive lock (another copy may have
  // repaired or moved it meanwhile) and move it aside.
  FileLock lock(directory, LOCK_EX);
  if (!lock.Held()) return Tree();
  ReadTree(tree, true, damaged);
  return tree;
}

LONG UpdateRegistry(const std::function<LONG(Tree& tree, bool& changed)>& change) {
  if (!EnsureConfigDirectory()) return ERROR_REGISTRY_IO_FAILED;
  std::string directory = ConfigDirectory();
  FileLock lock(directory, LOCK_EX);
  if (!lock.Held()) return ERROR_REGISTRY_IO_FAILED;
  Tree tree;
  bool damaged = false;
  if (!ReadTree(tree, true, damaged)) return ERROR_REGISTRY_IO_FAILED;
  bool changed = false;
  LONG result = change(tree, changed);
  if (result != ERROR_SUCCESS || !changed) return result;
  return ReplaceFile(directory, FormatRegistry(tree)) ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

}  // namespace platform::registry
