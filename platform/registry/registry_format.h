// The registry file's text format.
//
//   # comment lines (the program writes one above each key and value, showing
//   # its names as text) and blank lines are ignored
//   quillon-registry 2                      first line that is not a comment
//   [736f667477617265\5175696c6c6f6e]       a key: its path, each name in hex
//   6e616d6530=multi_sz:6e6f6e616d650000    a value: hex name = type : data
//   73636f726530=dword:1234                 REG_DWORD of 4 bytes: decimal
//   end                                     the last line that is not a comment
//
// Types are written none, sz, expand_sz, binary, dword, multi_sz, qword or as a
// decimal type number; every type but a 4-byte dword keeps its data in hex. An
// empty hex name is the key's default value; "[]" is HKEY_CURRENT_USER itself.
// Hex keeps every byte of CP932 names and data unchanged. A key line stands for
// its parents too, so only keys with values or without subkeys are written.
//
// The end line tells a whole file from one cut short. Files of version 1 (the
// same lines without the end line) are still read; they are written back in
// version 2. Parsing takes time in proportion to the text's length: key paths
// are at most kMaxKeyDepth names deep, and names within the registry's limits.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry_tree.h"

namespace platform::registry {

// Every file the program writes begins with this.
constexpr std::string_view kFileSignature = "# Quillon registry";

// kWithout leaves out the comment lines (all but the first): the same keys and
// values in fewer bytes, for a table that would not fit the read limit with them.
enum class Comments { kWith, kWithout };
std::string FormatRegistry(const Tree& tree, Comments comments = Comments::kWith);
// Fills tree from text. False when the text is not a whole registry file in
// this format; error then names the first fault and its line.
bool ParseRegistry(std::string_view text, Tree& tree, std::string* error);

}  // namespace platform::registry
