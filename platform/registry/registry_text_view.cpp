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

// FNV-1a of the folded bytes, its bits mixed (murmur's finaliser) so that
// both the slot (from the high bits) and the check bits (the low ones) are
// spread.
uint32_t Mixed(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}
uint32_t HashOf(std::string_view folded) {
  uint32_t h = 2166136261u;
  for (unsigned char c : folded) h = (h ^ c) * 16777619u;
  return Mixed(h);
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
  uint32_t h = 2166136261u;
  NameFolder folder;
  for (uint8_t hi, lo; (hi = HexValue(p[0])) != 0xFF && (lo = HexValue(p[1])) != 0xFF; p += 2)
    h = (h ^ folder.Next(static_cast<unsigned char>(hi * 16 + lo))) * 16777619u;
  name = std::string_view(line, static_cast<size_t>(p - line));
  return Mixed(h);
}

// The offsets of a key's value lines in file order, kept in blocks so that
// growing never copies them or holds them twice.
class LineList {
 public:
  void Add(uint32_t offset) {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<uint32_t[]>(kBlock));
    blocks_.back()[size_ % kBlock] = offset;
    ++size_;
  }
  size_t Size() const { return size_; }
  uint32_t operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

 private:
  static constexpr size_t kBlock = 1024;
  std::vector<std::unique_ptr<uint32_t[]>> blocks_;
  size_t size_ = 0;
};

// The table of a key's value lines (offsets in file order, so that the later
// line of a name takes its slot): open addressing, at most two slots in three
// used. The names are hashed a batch at a time and their slots fetched ahead,
// so that the table's memory is waited on for several lines at once.
std::vector<uint32_t> TableOf(std::string_view text, const LineList& lines) {
  if (lines.Size() == 0) return {};
  std::vector<uint32_t> slots(lines.Size() + lines.Size() / 2 + 1, 0);
  constexpr size_t kBatch = 16;
  uint32_t hashes[kBatch];
  std::string_view names[kBatch];
  for (size_t first = 0; first < lines.Size(); first += kBatch) {
    const size_t count = std::min(kBatch, lines.Size() - first);
    for (size_t k = 0; k < count; ++k) {
      hashes[k] = NameHash(text.data() + lines[first + k], names[k]);
      __builtin_prefetch(&slots[SlotOf(hashes[k], slots.size())], 1);
    }
    for (size_t k = 0; k < count; ++k) {
      const uint32_t hash = hashes[k], offset = lines[first + k];
      for (size_t i = SlotOf(hash, slots.size());; i = i + 1 == slots.size() ? 0 : i + 1) {
        const uint32_t slot = slots[i];
        if (slot == 0 || (CheckBitsOfSlot(slot) == CheckBits(hash) &&
                          SameFolded(ValueLineName(text.substr((slot & kOffsetMask) - 1)), names[k]))) {
          slots[i] = CheckBits(hash) | (offset + 1);
          break;
        }
      }
    }
  }
  return slots;
}

// The key lines of one key as a walk meets them: whether the key exists, and
// the table of its value lines. Only the lines of the key itself are asked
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
  void OnValue(std::string_view line) override { lines_.Add(static_cast<uint32_t>(line.data() - text_.data())); }

  bool Exists() const { return exists_ || folded_.empty(); }
  std::vector<uint32_t> Table() const { return TableOf(text_, lines_); }

 private:
  std::string_view text_;
  const KeyPath& folded_;
  LineList lines_;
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
    if (!ready.empty()) keys_[id] = KeyIndex{scan.Exists(), scan.Table()};
    return true;
  }
  bytes_ = {};
  text_ = {};
  return false;
}

const TextView::KeyIndex& TextView::IndexOf(const KeyPath& path) const {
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
      index.slots = scan.Table();
    }
  }
  return index;
}

bool TextView::HasKey(const KeyPath& path) const { return IndexOf(path).exists; }

const Value* TextView::FindValue(const KeyPath& path, const std::string& foldedName, bool& keyFound) const {
  const KeyIndex& index = IndexOf(path);
  keyFound = index.exists;
  const std::vector<uint32_t>& slots = index.slots;
  if (slots.empty()) return nullptr;
  const uint32_t hash = HashOf(std::string_view(foldedName));
  for (size_t i = SlotOf(hash, slots.size()); slots[i] != 0; i = i + 1 == slots.size() ? 0 : i + 1) {
    if (CheckBitsOfSlot(slots[i]) != CheckBits(hash)) continue;
    const std::string_view rest = text_.substr((slots[i] & kOffsetMask) - 1);
    if (!FoldsTo(ValueLineName(rest), foldedName)) continue;
    std::string_view line = rest.substr(0, rest.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    ValueLine parts;
    SplitValueLine(line, parts);
    found_ = DecodeValueLine(parts);
    return &found_;
  }
  return nullptr;
}

}  // namespace platform::registry
