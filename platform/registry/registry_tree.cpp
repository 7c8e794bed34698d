/*
 * Splits key paths and keeps the key tree, descending one map level for each path component.
 * Components are folded at each level to find the map entry, while the stored name keeps its
 * original bytes. Value lookups take a name that the caller has already folded.
 */
#include "platform/registry/registry_tree.h"

#include "platform/text_encoding.h"

namespace platform::registry {

std::string FoldName(std::string_view name) {
  std::string folded(name);
  NameFolder folder;
  for (char& c : folded) c = static_cast<char>(folder.Next(static_cast<unsigned char>(c)));
  return folded;
}

KeyPath SplitKeyPath(std::string_view path) {
  KeyPath parts;
  std::string current;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // A trail byte can equal the backslash: 0x83 0x5C is one character, so both bytes are taken
    // together and do not split the path. A lead byte at the very end is kept as a single byte.
    if (IsCp932LeadByte(c) && i + 1 < path.size()) {
      current += path[i];
      current += path[++i];
    } else if (c == '\\') {
      if (!current.empty()) parts.push_back(std::move(current));
      // A moved-from string has no specified contents, so it is emptied before the next component.
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

bool Tree::CreateKey(const KeyPath& path) {
  bool created = false;
  Key* key = &root_;
  for (const auto& part : path) {
    auto [it, inserted] = key->subkeys.try_emplace(FoldName(part));
    // try_emplace leaves a null pointer for a new key, filled at once. An existing key keeps the
    // spelling it was first created with.
    if (inserted) {
      it->second = std::make_unique<Key>();
      it->second->name = part;
    }
    // Overwritten at each level, so only the last component decides; an empty path gives false.
    created = inserted;
    key = it->second.get();
  }
  return created;
}

Key* Tree::FindKey(const KeyPath& path) {
  return const_cast<Key*>(static_cast<const Tree*>(this)->FindKey(path));
}

const Key* Tree::FindKey(const KeyPath& path) const {
  const Key* key = &root_;
  for (const auto& part : path) {
    auto it = key->subkeys.find(FoldName(part));
    if (it == key->subkeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

const Value* Tree::FindValue(const KeyPath& path, const std::string& foldedName, bool& keyFound) const {
  const Key* key = FindKey(path);
  keyFound = key != nullptr;
  if (!key) return nullptr;
  const auto it = key->values.find(foldedName);
  return it == key->values.end() ? nullptr : &it->second;
}

// Equal sizes are checked first, so j cannot run past its end. Both maps are ordered by folded
// name, so equal trees line up entry by entry.
bool SameContents(const Key& a, const Key& b) {
  if (a.name != b.name || a.values.size() != b.values.size() || a.subkeys.size() != b.subkeys.size()) return false;
  for (auto i = a.values.begin(), j = b.values.begin(); i != a.values.end(); ++i, ++j)
    if (i->first != j->first || i->second.name != j->second.name || i->second.type != j->second.type ||
        i->second.data != j->second.data)
      return false;
  for (auto i = a.subkeys.begin(), j = b.subkeys.begin(); i != a.subkeys.end(); ++i, ++j)
    if (i->first != j->first || !SameContents(*i->second, *j->second)) return false;
  return true;
}

}  // namespace platform::registry
