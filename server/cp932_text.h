// Names arrive as the game keeps them, in CP932 (Shift-JIS); pages show them
// in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scores {

// The UTF-8 form of a CP932 byte string, or nothing when the bytes are not
// valid CP932 (a lone lead byte, an undefined code).
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

}  // namespace scores
