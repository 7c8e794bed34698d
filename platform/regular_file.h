// Opening files that the program reads from outside: only regular files are
// opened (a symbolic link is followed to its target), and opening never blocks,
// so a named pipe or a device in a file's place is refused, not waited on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Opens path with flags (O_RDONLY, O_RDWR, ...; O_CLOEXEC is added) when it
// names a regular file; with O_CREAT a missing file is created with `mode`
// (less the umask). Gives the descriptor, or -1 with errno set (ENOENT, and
// EINVAL for something that is not a regular file).
int OpenRegularFile(const std::string& path, int flags, unsigned mode = 0666);

enum class ReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads the whole regular file at path into out, refusing one larger than
// maxBytes before reading it. On failure out is empty and, when why is given,
// it says what went wrong in a few words.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                           std::string* why = nullptr);

}  // namespace platform
