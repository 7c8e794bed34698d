// A read-only view of a registry file: the file's text, checked whole once,
// and an index of the keys asked for, each built by one walk of the text when
// it is first asked for (whether the key exists, and its values by folded
// name). So a reading costs memory in proportion to the file and to the values
// of the keys read, never to the number of keys in the file, however deep:
// while a key is indexed, at most 10 bytes per value line of the key (lines
// of at least 4 bytes) beside the text.
// Gives the same answers as the Tree that ParseRegistry makes of the text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_tree.h"

namespace platform::registry {

class TextView : public Contents {
 public:
  // An empty registry.
  TextView() = default;
  // Takes the file's bytes. False when they are not a whole registry file
  // (error then names the fault and its line); the view is then empty. The
  // key `ready` (when not the root) is indexed in the same walk that checks
  // the text, so reading it costs one walk in all.
  bool Load(std::vector<uint8_t> bytes, std::string* error, const KeyPath& ready = {});

  bool HasKey(const KeyPath& path) const override;
  const Value* FindValue(const KeyPath& path, const std::string& foldedName, bool& keyFound) const override;

 private:
  struct KeyIndex {
    bool exists = false;
    // Open addressing by the folded name's hash: each slot holds the upper
    // bits of the hash above 1 + the offset of the last line of one value
    // name (kOffsetBits), 0 for a free slot.
    std::vector<uint32_t> slots;
  };
  const KeyIndex& IndexOf(const KeyPath& path) const;

  std::vector<uint8_t> bytes_;
  std::string_view text_;
  mutable std::map<std::string, KeyIndex> keys_;  // by the folded components, each ended by a zero byte
  mutable Value found_;
};

}  // namespace platform::registry
