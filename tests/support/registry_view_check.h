// The read-only view of a registry file must answer as the tree parsed from
// the same text: both accept or both refuse it, every key and value of the
// tree is found in the view with the same type and bytes, under its own names
// and with their letters' case changed, and names next to them are missing
// from both. Gives an empty string when they agree, else the first mismatch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_format.h"
#include "platform/registry/registry_text_view.h"
#include "platform/registry/registry_tree.h"

namespace testsupport {

namespace registry_check {

using platform::registry::Contents;
using platform::registry::Key;
using platform::registry::KeyPath;

inline std::string Flipped(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return name;
}

inline std::string Compare(const Contents& tree, const Contents& view, const KeyPath& path, const std::string& name) {
  bool treeKey = false, viewKey = false;
  const std::string folded = platform::registry::FoldName(name);
  const auto* a = tree.FindValue(path, folded, treeKey);
  const std::string aType = a ? std::to_string(a->type) : "", aData = a ? a->data : "";
  const auto* b = view.FindValue(path, folded, viewKey);
  if (treeKey != viewKey || tree.HasKey(path) != view.HasKey(path)) return "key existence differs";
  if ((a == nullptr) != (b == nullptr)) return "value '" + name + "' found in one only";
  if (b && (aType != std::to_string(b->type) || aData != b->data)) return "value '" + name + "' differs";
  return "";
}

inline std::string CheckKey(const Contents& tree, const Contents& view, const Key& key, KeyPath& path) {
  std::vector<KeyPath> paths = {path};
  KeyPath flipped;
  for (const auto& part : path) flipped.push_back(Flipped(part));
  paths.push_back(flipped);
  KeyPath child = path;
  child.push_back("zz-missing");
  paths.push_back(child);
  for (const auto& p : paths) {
    for (const auto& [folded, value] : key.values)
      for (const auto& name : {value.name, Flipped(value.name), value.name + "x"})
        if (std::string fault = Compare(tree, view, p, name); !fault.empty()) return fault;
    if (std::string fault = Compare(tree, view, p, "zz-missing"); !fault.empty()) return fault;
  }
  for (const auto& [folded, sub] : key.subkeys) {
    path.push_back(sub->name);
    if (std::string fault = CheckKey(tree, view, *sub, path); !fault.empty()) return fault;
    path.pop_back();
  }
  return "";
}

}  // namespace registry_check

inline std::string ViewDisagreesWithTree(std::string_view text) {
  platform::registry::Tree tree;
  platform::registry::TextView view;
  std::string treeError, viewError;
  const bool parsed = platform::registry::ParseRegistry(text, tree, &treeError);
  const bool loaded = view.Load(std::vector<uint8_t>(text.begin(), text.end()), &viewError);
  if (parsed != loaded) return parsed ? "the view refuses a text the parser takes" : "the view takes a refused text";
  if (!parsed) return treeError == viewError ? "" : "faults differ: " + treeError + " / " + viewError;
  registry_check::KeyPath path;
  return registry_check::CheckKey(tree, view, tree.Root(), path);
}

}  // namespace testsupport
