#include "platform/registry/registry_text_view.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/registry/registry_lines.h"
#include "platform/registry/registry_store.h"

namespace platform::registry {
namespace {

// The bytes of a hex name as FoldName gives them, one at a time.
class FoldedHex {
 public:
  explicit FoldedHex(std::string_view hex) : hex_(hex) {}
  size_t Size() const { return hex_.size() / 2; }
  bool Next(unsigned char& out) {
    if (pos_ >= hex_.size()) return false;
    unsigned char c = static_cast<unsigned char>(HexValue(hex_[pos_]) * 16 + HexValue(hex_[pos_ + 1]));
    pos_ += 2;
    out = folder_.Next(c);
    return true;
  }

 private:
  std::string_view hex_;
  size_t pos_ = 0;
  NameFolder folder_;
};

// Whether the hex digits fold to the bytes of folded: false for a byte that is
// no digit, so the text compared may run into a backslash.
bool FoldsTo(std::string_view hex, std::string_view folded) {
  if (hex.size() != 2 * folded.size()) return false;
  NameFolder folder;
  for (size_t i = 0; i < folded.size(); ++i) {
    const uint8_t hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if ((hi | lo) == 0xFF) return false;
    if (folder.Next(static_cast<unsigned char>(hi * 16 + lo)) != static_cast<unsigned char>(folded[i])) return false;
  }
  return true;
}

bool SameFolded(std::string_view a, std::string_view b) {
  FoldedHex x(a), y(b);
  if (x.Size() != y.Size()) return false;
  unsigned char c, d;
  while (x.Next(c) && y.Next(d))
    if (c != d) return false;
  return true;
}

// A slot: check bits of the hash above 1 + a line's offset (the file is at
// most 2 MB), 0 for a free slot.
constexpr unsigned kOffsetBits = 22;
constexpr uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
static_assert(kMaxRegistryFileSize < kOffsetMask);

// The hash of a name's folded bytes, taken eight at a time and mixed at the
// end (murmur's 64-bit finaliser), so that both the slot (from the high bits)
// and the check bits (the low ones) are spread.
class Hasher {
 public:
  void Add(unsigned char c) {
    word_ = (word_ << 8) | c;
    if (++count_ % 8 == 0) {
      hash_ = (hash_ ^ word_) * 0x9e3779b97f4a7c15ull;
      word_ = 0;
    }
  }
  uint32_t Finish() const {
    uint64_t h = (hash_ ^ word_ ^ (uint64_t{count_} << 56)) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h >> 32);
  }

 private:
  uint64_t hash_ = 0x243f6a8885a308d3ull, word_ = 0;
  uint32_t count_ = 0;
};
uint32_t HashOf(std::string_view folded) {
  Hasher hasher;
  for (unsigned char c : folded) hasher.Add(c);
  return hasher.Finish();
}
size_t SlotOf(uint32_t hash, size_t size) { return static_cast<size_t>((uint64_t{hash} * size) >> 32); }
// From the bits that SlotOf uses least, so that names that crowd one stretch
// of slots still differ here.
uint32_t CheckBits(uint32_t hash) { return hash << kOffsetBits; }
uint32_t CheckBitsOfSlot(uint32_t slot) { return slot & ~kOffsetMask; }

// The hash of the folded bytes (as FoldedHex gives them) of the name of the
// value line at `line`, in the same pass that finds the name's end.
uint32_t NameHash(const char* line, std::string_view& name) {
  const char* p = line;
  Hasher hasher;
  NameFolder folder;
  for (uint8_t hi, lo; (hi = HexValue(p[0])) != 0xFF && (lo = HexValue(p[1])) != 0xFF; p += 2)
    hasher.Add(folder.Next(static_cast<unsigned char>(hi * 16 + lo)));
  name = std::string_view(line, static_cast<size_t>(p - line));
  return hasher.Finish();
}

// Whether the value line at `at` has exactly the hex digits of name: the
// common case of a name written again, told without finding the line's end.
bool SameDigits(std::string_view text, size_t at, std::string_view name) {
  return text.size() - at > name.size() && std::memcmp(text.data() + at, name.data(), name.size()) == 0 &&
         HexValue(text[at + name.size()]) == 0xFF;
}

// The slot of the name with this hash in slots: the one holding a line of
// the name (found true), or the free slot where it goes.
size_t Probe(std::string_view text, const std::vector<uint32_t>& slots, uint32_t hash, std::string_view name,
             bool& found) {
  for (size_t i = SlotOf(hash, slots.size());; i = i + 1 == slots.size() ? 0 : i + 1) {
    const uint32_t slot = slots[i];
    if (slot == 0) {
      found = false;
      return i;
    }
    if (CheckBitsOfSlot(slot) == CheckBits(hash)) {
      const size_t at = (slot & kOffsetMask) - 1;
      if (SameDigits(text, at, name) || SameFolded(ValueLineName(text.substr(at)), name)) {
        found = true;
        return i;
      }
    }
  }
}

// Moves the table to `size` slots; every name in it is another, so each goes
// to the first free slot. The lines of a batch are fetched ahead, as they lie
// anywhere in the text.
void Grow(std::string_view text, std::vector<uint32_t>& slots, size_t size) {
  std::vector<uint32_t> old = std::move(slots);
  slots.assign(size, 0);
  constexpr size_t kBatch = 16;
  for (size_t first = 0; first < old.size(); first += kBatch) {
    const size_t count = std::min(kBatch, old.size() - first);
    for (size_t k = 0; k < count; ++k)
      if (old[first + k] != 0) __builtin_prefetch(text.data() + (old[first + k] & kOffsetMask) - 1);
    for (size_t k = 0; k < count; ++k) {
      const uint32_t slot = old[first + k];
      if (slot == 0) continue;
      std::string_view name;
      size_t i = SlotOf(NameHash(text.data() + (slot & kOffsetMask) - 1, name), slots.size());
      while (slots[i] != 0) i = i + 1 == slots.size() ? 0 : i + 1;
      slots[i] = slot;
    }
  }
}

// An entry of a key's line list: the line's offset, and above it the size
// class of its name (its size in bytes, the longest names sharing the last
// class), so that a lookup passes the lines of names of other sizes at the
// cost of one comparison.
constexpr unsigned kLineOffsetBits = 21;
constexpr uint32_t kLineOffsetMask = (1u << kLineOffsetBits) - 1;
constexpr uint32_t kLastSizeClass = (1u << (32 - kLineOffsetBits)) - 1;
static_assert(kMaxRegistryFileSize <= kLineOffsetMask + 1);
uint32_t SizeClass(size_t nameBytes) { return static_cast<uint32_t>(std::min<size_t>(nameBytes, kLastSizeClass)); }

// The key lines of one key as a walk meets them: whether the key exists, and
// the offsets of its value lines. Only the lines of the key itself are asked
// for, and a key line is compared with the key's path one component at a
// time, only until it differs.
class KeyScan : public LineVisitor {
 public:
  // With keep false, the walk only checks the text: no key is looked for.
  KeyScan(std::string_view text, const KeyPath& folded, bool keep = true)
      : text_(text), folded_(folded), keep_(keep) {}

  bool OnKey(std::string_view inner) override {
    if (!keep_) return false;
    const char* p = inner.data();
    const char* const end = p + inner.size();
    size_t depth = 0;
    bool same = true;
    while (p < end) {  // at the start of a component
      if (depth == folded_.size()) {
        ++depth;  // deeper than the key: one of its subkeys
        break;
      }
      // The component is the key's when it is exactly the hex of a name that
      // folds as the key's: its digits, then a backslash or the end.
      const std::string& want = folded_[depth];
      const size_t digits = 2 * want.size(), left = static_cast<size_t>(end - p);
      if (left < digits || (left > digits && p[digits] != '\\') || !FoldsTo(std::string_view(p, digits), want)) {
        same = false;
        break;
      }
      ++depth;
      p += digits;
      if (p < end) ++p;  // the backslash
    }
    const bool prefix = same && depth >= folded_.size();
    exists_ = exists_ || prefix;
    inKey_ = prefix && depth == folded_.size();
    return inKey_;
  }
  void OnValue(std::string_view line, size_t nameSize) override {
    lines_.Add(static_cast<uint32_t>(line.data() - text_.data()) | SizeClass(nameSize / 2) << kLineOffsetBits);
  }

  bool Exists() const { return exists_ || folded_.empty(); }
  // The key's lines, handed over to its index.
  TextView::LineList& Lines() { return lines_; }

 private:
  std::string_view text_;
  const KeyPath& folded_;
  TextView::LineList lines_;
  bool keep_;
  bool exists_ = false, inKey_ = false;
};

// The key's components folded, and its name in keys_.
KeyPath Folded(const KeyPath& path, std::string& id) {
  KeyPath folded;
  for (const auto& part : path) {
    folded.push_back(FoldName(part));
    id += folded.back();
    id += '\0';
  }
  return folded;
}

}  // namespace

bool TextView::Load(std::vector<uint8_t> bytes, std::string* error, const KeyPath& ready) {
  keys_.clear();
  bytes_ = std::move(bytes);
  text_ = std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  std::string id;
  const KeyPath folded = Folded(ready, id);
  KeyScan scan(text_, folded, !ready.empty());
  if (WalkRegistry(text_, scan, Walk::kChecked, error)) {
    if (!ready.empty()) {
      KeyIndex& index = keys_[id];
      index.exists = scan.Exists();
      index.lines = std::move(scan.Lines());
    }
    return true;
  }
  bytes_ = {};
  text_ = {};
  return false;
}

void TextView::LineList::AddBlock() {
  blocks_.push_back(std::make_unique_for_overwrite<uint32_t[]>(kBlock));
  tail_ = blocks_.back().get();
}

size_t TextView::LineList::LastBefore(size_t end, uint32_t tag, unsigned shift) const {
  while (end > 0) {
    const size_t first = (end - 1) / kBlock * kBlock;
    const uint32_t* block = blocks_[first / kBlock].get();
    for (size_t i = end - first; i > 0; --i)
      if (block[i - 1] >> shift == tag) return first + i;
    end = first;
  }
  return 0;
}

TextView::KeyIndex& TextView::IndexOf(const KeyPath& path) const {
  std::string id;
  const KeyPath folded = Folded(path, id);
  auto [it, inserted] = keys_.try_emplace(std::move(id));
  KeyIndex& index = it->second;
  if (inserted) {
    index.exists = folded.empty();
    if (!text_.empty()) {
      KeyScan scan(text_, folded);
      WalkRegistry(text_, scan, Walk::kTrusted);
      index.exists = scan.Exists();
      index.lines = std::move(scan.Lines());
    }
  }
  return index;
}

bool TextView::HasKey(const KeyPath& path) const { return IndexOf(path).exists; }

size_t& TextView::CursorOf(KeyIndex& index, uint32_t sizeClass) {
  for (auto& [size, cursor] : index.cursors)
    if (size == sizeClass) return cursor;
  return index.cursors.emplace_back(sizeClass, index.lines.Size()).second;
}

bool TextView::LastLineOf(KeyIndex& index, const std::string& foldedName, uint32_t& offset) const {
  const uint32_t hash = HashOf(std::string_view(foldedName));
  std::vector<uint32_t>& slots = index.slots;
  if (!slots.empty()) {
    for (size_t i = SlotOf(hash, slots.size()); slots[i] != 0; i = i + 1 == slots.size() ? 0 : i + 1) {
      if (CheckBitsOfSlot(slots[i]) != CheckBits(hash)) continue;
      offset = (slots[i] & kOffsetMask) - 1;
      if (FoldsTo(ValueLineName(text_.substr(offset)), foldedName)) return true;
    }
  }
  // Not among the names met: on back through the lines of names of its size
  // not yet scanned, putting each name met for the first time (its last
  // line) in the table, until the name asked for is met. The names of a
  // batch of lines are hashed before their slots are looked at, so that
  // those are fetched ahead.
  const uint32_t sizeClass = SizeClass(foldedName.size());
  size_t& cursor = CursorOf(index, sizeClass);
  constexpr size_t kBatch = 16, kFewSlots = 8192;
  uint32_t hashes[kBatch], lines[kBatch];
  size_t positions[kBatch];
  std::string_view names[kBatch];
  while (cursor > 0) {
    size_t count = 0, i = cursor;
    while (count < kBatch && (i = index.lines.LastBefore(i, sizeClass, kLineOffsetBits)) > 0) {
      const uint32_t entry = index.lines[--i];
      positions[count] = i;
      lines[count] = entry & kLineOffsetMask;
      hashes[count] = NameHash(text_.data() + lines[count], names[count]);
      if (!slots.empty()) __builtin_prefetch(&slots[SlotOf(hashes[count], slots.size())], 1);
      ++count;
    }
    for (size_t k = 0; k < count; ++k) {
      cursor = positions[k];
      if (3 * (index.used + 1) > 2 * slots.size()) {
        // Doubled while few names are in it; past that, made large enough
        // for every line of the key (of any size), so that it moves only
        // once more however many sizes are asked for.
        size_t size = slots.empty() ? 16 : 2 * slots.size();
        if (size > kFewSlots) size = std::max(size, 3 * (index.lines.Size() + 1) / 2 + 1);
        Grow(text_, slots, size);
      }
      bool known = false;
      const size_t slot = Probe(text_, slots, hashes[k], names[k], known);
      if (known) continue;  // a later line of the name is in the table
      slots[slot] = CheckBits(hashes[k]) | (lines[k] + 1);
      ++index.used;
      if (hashes[k] == hash && FoldsTo(names[k], foldedName)) {
        offset = lines[k];
        return true;
      }
    }
    cursor = i;  // the lines passed over are of other sizes
  }
  return false;
}

const Value* TextView::FindValue(const KeyPath& path, const std::string& foldedName, bool& keyFound) const {
  KeyIndex& index = IndexOf(path);
  keyFound = index.exists;
  uint32_t offset = 0;
  if (!LastLineOf(index, foldedName, offset)) return nullptr;
  const std::string_view rest = text_.substr(offset);
  std::string_view line = rest.substr(0, rest.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  ValueLine parts;
  SplitValueLine(line, parts);
  found_ = DecodeValueLine(parts);
  return &found_;
}

}  // namespace platform::registry
