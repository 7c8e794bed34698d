#include "platform/registry/registry_tree.h"

namespace platform::registry {

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (IsCp932LeadByte(c)) {
      ++i;  // the trail byte stays as it is
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

KeyPath SplitKeyPath(std::string_view path) {
  KeyPath parts;
  std::string current;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsCp932LeadByte(c) && i + 1 < path.size()) {
      current += path[i];
      current += path[++i];
    } else if (c == '\\') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string Tree::FoldPath(const KeyPath& path) {
  std::string joined;
  for (const auto& part : path) {
    joined += FoldName(part);
    joined += '\0';
  }
  return joined;
}

Tree::Tree() { keys_.try_emplace(std::string()); }

bool Tree::HasKey(const KeyPath& path) const { return keys_.count(FoldPath(path)) != 0; }

bool Tree::CreateKey(const KeyPath& path) {
  bool created = false;
  KeyPath prefix;
  for (const auto& part : path) {
    prefix.push_back(part);
    auto [it, inserted] = keys_.try_emplace(FoldPath(prefix));
    if (inserted) it->second.path = prefix;
    created = inserted;
  }
  return created;
}

Key* Tree::FindKey(const KeyPath& path) {
  auto it = keys_.find(FoldPath(path));
  return it == keys_.end() ? nullptr : &it->second;
}

const Key* Tree::FindKey(const KeyPath& path) const {
  auto it = keys_.find(FoldPath(path));
  return it == keys_.end() ? nullptr : &it->second;
}

}  // namespace platform::registry
