// The lines of a registry file (the format is described in registry_format.h),
// taken apart without building anything: the one grammar that the parser and
// the read-only view (registry_text_view.h) both walk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry_tree.h"
#include "platform/win_types.h"

namespace platform::registry {

// The first line that is not a comment, of this version and the first.
constexpr std::string_view kHeader = "quillon-registry 2";
constexpr std::string_view kHeaderV1 = "quillon-registry 1";
constexpr std::string_view kEndLine = "end";

// The types written by name; any other is written as its decimal number.
struct TypeName {
  DWORD type;
  std::string_view name;
};
constexpr TypeName kTypeNames[] = {{0, "none"}, {1, "sz"},       {2, "expand_sz"}, {3, "binary"},
                                   {4, "dword"}, {7, "multi_sz"}, {11, "qword"}};

// Hex digit values, and 0xFF for bytes that are none.
inline constexpr std::array<uint8_t, 256> kHexValue = [] {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = 0xFF;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 10);
  return table;
}();
inline uint8_t HexValue(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

// Even-length hex to its bytes; false for anything else.
bool Unhex(std::string_view hex, std::string& out);

// A value line's parts: hex name, type, and payload (decimal for a dword
// written by name, else hex).
struct ValueLine {
  std::string_view name;
  DWORD type = 0;
  bool decimal = false;
  std::string_view payload;
};
// Takes a value line apart and checks every part; false when it is not one.
bool SplitValueLine(std::string_view line, ValueLine& out);
// The hex name of a value line that a checked walk accepted; the text may go
// on past the line's end.
std::string_view ValueLineName(std::string_view line);
// The value of a line that SplitValueLine accepted.
Value DecodeValueLine(const ValueLine& line);

class LineVisitor {
 public:
  virtual ~LineVisitor() = default;
  // A key line; inner is the text between its brackets. Gives whether the
  // lines of its values are wanted.
  virtual bool OnKey(std::string_view inner) = 0;
  // A value line of the last key, trimmed; its hex name is the first
  // nameSize bytes.
  virtual void OnValue(std::string_view line, size_t nameSize) = 0;
};

// kChecked checks every line and stops at the first fault (error then names it
// and its line); kTrusted walks a text that a checked walk accepted, taking
// apart only the lines of wanted keys.
enum class Walk { kChecked, kTrusted };
bool WalkRegistry(std::string_view text, LineVisitor& visitor, Walk walk, std::string* error = nullptr);

// The components of a key line's inner text (hex, between backslashes).
template <class F>
void ForEachComponent(std::string_view inner, F&& f) {
  const char* p = inner.data();
  const char* const end = p + inner.size();
  while (p < end) {
    const char* stop = p;
    while (stop < end && *stop != '\\') ++stop;
    if (!f(std::string_view(p, static_cast<size_t>(stop - p))) || stop == end) return;
    p = stop + 1;
  }
}

}  // namespace platform::registry
