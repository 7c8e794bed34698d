// The registry's contents in memory: a tree of keys, each with its typed values
// and its subkeys. Names keep the bytes they were created with; lookups fold
// ASCII letters only, stepping over CP932 double-byte characters so that their
// trail bytes (which may look like letters or a backslash) are never folded or
// split. Each key holds only its own name, so a path of any shape costs memory
// and time in proportion to its length.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/win_types.h"

namespace platform::registry {

using KeyPath = std::vector<std::string>;  // name components below HKEY_CURRENT_USER

// The deepest key below HKEY_CURRENT_USER, in path components.
constexpr size_t kMaxKeyDepth = 512;

struct Value {
  std::string name;  // as stored
  DWORD type = 0;
  std::string data;  // the value's bytes
};

struct Key {
  std::string name;                                     // as stored; empty for the root
  std::map<std::string, Value> values;                  // by folded name
  std::map<std::string, std::unique_ptr<Key>> subkeys;  // by folded name
};

// Folds a name a byte at a time, in order: ASCII letters lower-cased, the
// bytes of a double-byte character unchanged.
class NameFolder {
 public:
  unsigned char Next(unsigned char c) {
    if (trail_) {
      trail_ = false;  // a double-byte character's trail byte stays as it is
    } else if (IsCp932LeadByte(c)) {
      trail_ = true;
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c - 'A' + 'a');
    }
    return c;
  }

 private:
  bool trail_ = false;
};

// The name with ASCII letters lower-cased; double-byte characters unchanged.
std::string FoldName(std::string_view name);
// Splits "a\b\c" at the backslashes that are characters of their own; empty
// components (doubled or outer backslashes) are dropped.
KeyPath SplitKeyPath(std::string_view path);

// The registry as its readers ask for it: a Tree, or a view of the file's
// text (registry_text_view.h).
class Contents {
 public:
  virtual ~Contents() = default;
  // The root key always exists.
  virtual bool HasKey(const KeyPath& path) const = 0;
  // The value of the key at path whose name folds to foldedName, or null;
  // keyFound tells whether the key exists. The value stays valid until the
  // next call.
  virtual const Value* FindValue(const KeyPath& path, const std::string& foldedName, bool& keyFound) const = 0;
};

class Tree : public Contents {
 public:
  bool HasKey(const KeyPath& path) const override { return FindKey(path) != nullptr; }
  const Value* FindValue(const KeyPath& path, const std::string& foldedName, bool& keyFound) const override;
  // Creates the key and its missing parents; true when the key itself was new.
  bool CreateKey(const KeyPath& path);
  Key* FindKey(const KeyPath& path);
  const Key* FindKey(const KeyPath& path) const;
  const Key& Root() const { return root_; }

  Tree() = default;
  Tree(Tree&&) = default;
  Tree& operator=(Tree&&) = default;

 private:
  Key root_;
};

// True when both trees hold the same keys and values, names compared as stored.
bool SameContents(const Key& a, const Key& b);

}  // namespace platform::registry
