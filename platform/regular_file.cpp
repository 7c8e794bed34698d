#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

int OpenRegularFile(const std::string& path, int flags, unsigned mode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || !(flags & O_CREAT)) return -1;
  } else if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  // O_NONBLOCK keeps open from waiting should the name have been swapped for
  // a pipe or device since the check; the descriptor is checked again below.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string* why) {
  out.clear();
  auto fail = [&](ReadResult result, const char* text) {
    out.clear();
    if (why) *why = text;
    return result;
  };
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return fail(ReadResult::Missing, "no such file");
    if (errno == EINVAL) return fail(ReadResult::NotRegular, "not a regular file");
    return fail(ReadResult::Failed, std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return fail(ReadResult::Failed, "cannot read its size");
  }
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return fail(ReadResult::TooLarge, "file too large");
  }
  // Room for the file and one byte more, which tells a file that grew while
  // it was read; only such a file needs more, never past maxBytes + 1.
  out.resize(static_cast<size_t>(info.st_size) + 1);
  size_t done = 0;
  while (true) {
    if (done == out.size()) {
      if (done > maxBytes) {
        ::close(fd);
        return fail(ReadResult::TooLarge, "file too large");
      }
      out.resize(std::min(maxBytes + 1, out.size() + 4096));
    }
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail(ReadResult::Failed, "read error");
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > maxBytes) {
    ::close(fd);
    return fail(ReadResult::TooLarge, "file too large");
  }
  ::close(fd);
  out.resize(done);
  return ReadResult::Ok;
}

}  // namespace platform
