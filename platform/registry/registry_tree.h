// The registry's contents in memory: keys by path, each with its typed values.
// Names keep the bytes they were created with; lookups fold ASCII letters only,
// stepping over CP932 double-byte characters so that their trail bytes (which
// may look like letters or a backslash) are never folded or split.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

namespace platform::registry {

using KeyPath = std::vector<std::string>;  // name components below HKEY_CURRENT_USER

struct Value {
  std::string name;  // as stored
  DWORD type = 0;
  std::string data;  // the value's bytes
};

struct Key {
  KeyPath path;  // as stored
  std::map<std::string, Value> values;  // by folded name
};

// True for the first byte of a CP932 double-byte character.
bool IsCp932LeadByte(unsigned char c);
// The name with ASCII letters lower-cased; double-byte characters unchanged.
std::string FoldName(std::string_view name);
// Splits "a\b\c" at the backslashes that are characters of their own; empty
// components (doubled or outer backslashes) are dropped.
KeyPath SplitKeyPath(std::string_view path);

class Tree {
 public:
  Tree();  // holds the root key, which always exists (empty path)
  bool HasKey(const KeyPath& path) const;
  // Creates the key and its missing parents; true when the key itself was new.
  bool CreateKey(const KeyPath& path);
  Key* FindKey(const KeyPath& path);
  const Key* FindKey(const KeyPath& path) const;
  // Keys in path order: every parent before its children.
  const std::map<std::string, Key>& Keys() const { return keys_; }

 private:
  static std::string FoldPath(const KeyPath& path);
  std::map<std::string, Key> keys_;  // by folded path, components joined by '\0'
};

}  // namespace platform::registry
