// Conversions between the stand-in's A-style texts (CP932) and the encodings
// of its edges: UTF-8 for the hosts and FreeType, UTF-16 for wide-character calls.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True for the first byte of a CP932 double-byte character.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Invalid or unmappable input bytes become U+FFFD (or '?' towards CP932).
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
std::u16string Cp932ToUtf16(std::string_view cp932);
std::string Utf16ToCp932(std::u16string_view utf16);
std::u32string Cp932ToUtf32(std::string_view cp932);

}  // namespace platform
