// Reading and decoding the bitmaps that LoadImageA and LoadIconA give out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/bmp_decoder.h"
#include "platform/win_types.h"

namespace platform::gdi {

// A whole file's bytes (the path in CP932); nothing for a missing, unreadable
// or unreasonably large file.
std::optional<std::vector<uint8_t>> ReadFileBytes(const char* pathCp932);

// Decodes a resource of `type` and `name`; a failed decode gives !ok().
BmpResult DecodeResource(LPCSTR type, LPCSTR name);

// Text for the call log: the name, or "#id" for a numeric one.
std::string NameForLog(LPCSTR name);

}  // namespace platform::gdi
