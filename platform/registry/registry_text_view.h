// A read-only view of a registry file: the file's text, checked whole once,
// and an index of the keys asked for, each built by one walk of the text when
// it is first asked for (whether the key exists, and where its value lines
// are, with the size of each line's name). A value is looked for from the
// key's last value line back among the lines whose names have its size, and
// the names met on the way are kept by folded name, so a value near the key's
// end is found without taking its other lines apart, lines of names of other
// sizes cost one comparison, and no line is taken apart twice. So a reading
// costs memory in proportion to the file and to the values of the keys read,
// never to the number of keys in the file, however deep: while a key is
// indexed, at most 10 bytes per value line of the key (lines of at least 4
// bytes) and a few kilobytes beside the text.
// Gives the same answers as the Tree that ParseRegistry makes of the text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

  // The offsets of a key's value lines in file order, kept in blocks so that
  // growing never copies them or holds them twice.
  class LineList {
   public:
    void Add(uint32_t offset) {
      if (size_ % kBlock == 0) AddBlock();
      tail_[size_++ % kBlock] = offset;
    }
    size_t Size() const { return size_; }
    uint32_t operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    // 1 + the position of the last entry before `end` whose bits from
    // `shift` up are `tag`; 0 when there is none.
    size_t LastBefore(size_t end, uint32_t tag, unsigned shift) const;

   private:
    static constexpr size_t kBlock = 1024;
    void AddBlock();
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
    uint32_t* tail_ = nullptr;  // the last block
    size_t size_ = 0;
  };

 private:
  struct KeyIndex {
    bool exists = false;
    LineList lines;
    // The names of the last lines of the key, taken from the last line back
    // as reads ask for names not yet met, only among the lines whose names
    // have the size of the name asked for: for each size class asked for,
    // the lines from its cursor on are in the table. Open addressing by the
    // folded name's hash: each slot holds check bits of the hash above 1 +
    // the offset of the last line of one value name (kOffsetBits), 0 for a
    // free slot.
    std::vector<std::pair<uint32_t, size_t>> cursors;  // size class, cursor
    std::vector<uint32_t> slots;
    size_t used = 0;
  };
  KeyIndex& IndexOf(const KeyPath& path) const;
  // The cursor of the size class, at the key's end when first asked for.
  static size_t& CursorOf(KeyIndex& index, uint32_t sizeClass);
  // The offset of the key's last line of the name, found in the table or by
  // scanning further back; false when the key has none.
  bool LastLineOf(KeyIndex& index, const std::string& foldedName, uint32_t& offset) const;

  std::vector<uint8_t> bytes_;
  std::string_view text_;
  mutable std::map<std::string, KeyIndex> keys_;  // by the folded components, each ended by a zero byte
  mutable Value found_;
};

}  // namespace platform::registry
