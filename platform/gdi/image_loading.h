// Reading and decoding the bitmaps that LoadImageA and LoadIconA give out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/bmp_decoder.h"
#include "platform/win_types.h"

namespace platform::gdi {

// The largest picture loaded from a file or a resource: far above the
// program's own pictures, so that a small file cannot claim a huge surface.
inline constexpr BmpLimits kLoadableImage{4096, 4096, uint64_t{4096} * 4096};

// A whole file's bytes (the path in CP932); nothing for a missing, unreadable
// or unreasonably large file, or for anything but a regular file (a pipe is
// never waited on).
std::optional<std::vector<uint8_t>> ReadFileBytes(const char* pathCp932);

// Decodes a resource of `type` and `name`; a failed decode gives !ok().
BmpResult DecodeResource(LPCSTR type, LPCSTR name);

// Text for the call log: the name, or "#id" for a numeric one.
std::string NameForLog(LPCSTR name);

}  // namespace platform::gdi
