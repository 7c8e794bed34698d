#include "platform/registry/registry_text_view.h"

#include <cstring>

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

bool FoldsTo(std::string_view hex, std::string_view folded) {
  FoldedHex name(hex);
  if (name.Size() != folded.size()) return false;
  unsigned char c;
  for (size_t i = 0; name.Next(c); ++i)
    if (c != static_cast<unsigned char>(folded[i])) return false;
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

// A slot: hash bits above 1 + a line's offset (the file is at most 2 MB).
constexpr unsigned kOffsetBits = 22;
constexpr uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
static_assert(kMaxRegistryFileSize < kOffsetMask);

// FNV-1a of the folded bytes, its bits mixed (murmur's finaliser) so that
// both the slot (from the high bits) and the check bits are spread.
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
uint32_t CheckBits(uint32_t hash) { return hash & ~kOffsetMask; }

// Puts the line at offset into slots (open addressing, never full); the later
// line of a name takes its slot.
void Insert(std::string_view text, std::vector<uint32_t>& slots, uint32_t offset, size_t& used) {
  // The hash of the name's folded bytes (as FoldedHex gives them), in the
  // same pass that finds the name's end.
  const char* const start = text.data() + offset;
  const char* p = start;
  uint32_t h = 2166136261u;
  NameFolder folder;
  for (uint8_t hi, lo; (hi = HexValue(p[0])) != 0xFF && (lo = HexValue(p[1])) != 0xFF; p += 2)
    h = (h ^ folder.Next(static_cast<unsigned char>(hi * 16 + lo))) * 16777619u;
  const std::string_view name(start, static_cast<size_t>(p - start));
  const uint32_t hash = Mixed(h);
  for (size_t i = SlotOf(hash, slots.size());; i = i + 1 == slots.size() ? 0 : i + 1) {
    const uint32_t slot = slots[i];
    if (slot == 0) ++used;
    if (slot == 0 || (CheckBits(slot) == CheckBits(hash) &&
                      SameFolded(ValueLineName(text.substr((slot & kOffsetMask) - 1)), name))) {
      slots[i] = CheckBits(hash) | (offset + 1);
      return;
    }
  }
}

// The table of a key's value lines (offsets in file order, so that the later
// line of a name wins): at most two slots in three used.
std::vector<uint32_t> TableOf(std::string_view text, const std::vector<uint32_t>& lines) {
  if (lines.empty()) return {};
  std::vector<uint32_t> slots(lines.size() + lines.size() / 2 + 1, 0);
  size_t used = 0;
  for (uint32_t offset : lines) Insert(text, slots, offset, used);
  return slots;
}

// The key lines of one key as a walk meets them: whether the key exists, and
// the offsets of its value lines, of which there are at most mostLines (0:
// none are kept). With everyValue, every value line of the file is also
// counted (so OnKey wants them all).
class KeyScan : public LineVisitor {
 public:
  KeyScan(std::string_view text, const KeyPath& folded, bool everyValue, size_t mostLines)
      : text_(text), folded_(folded), everyValue_(everyValue), keep_(mostLines > 0) {
    lines_.reserve(mostLines);  // never more than this, so never moved
  }

  bool OnKey(std::string_view inner) override {
    size_t depth = 0;
    bool same = true;
    ForEachComponent(inner, [&](std::string_view part) {
      if (depth == folded_.size()) {
        ++depth;
        return false;  // deeper than the key: one of its subkeys
      }
      same = FoldsTo(part, folded_[depth++]);
      return same;
    });
    const bool prefix = same && depth >= folded_.size();
    exists_ = exists_ || prefix;
    inKey_ = prefix && depth == folded_.size();
    return everyValue_ || inKey_;
  }
  void OnValue(std::string_view line) override {
    ++values_;
    if (inKey_ && keep_) lines_.push_back(static_cast<uint32_t>(line.data() - text_.data()));
  }

  bool Exists() const { return exists_ || folded_.empty(); }
  const std::vector<uint32_t>& Lines() const { return lines_; }
  size_t ValuesSeen() const { return values_; }

 private:
  std::string_view text_;
  const KeyPath& folded_;
  bool everyValue_, keep_;
  bool exists_ = false, inKey_ = false;
  size_t values_ = 0;
  std::vector<uint32_t> lines_;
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
  // A value line takes at least 4 bytes ("=0:" and its line end, or 3 at the end).
  KeyScan scan(text_, folded, true, ready.empty() ? 0 : text_.size() / 4 + 1);
  if (WalkRegistry(text_, scan, Walk::kChecked, error)) {
    valueLines_ = scan.ValuesSeen();
    if (!ready.empty()) keys_[id] = KeyIndex{scan.Exists(), TableOf(text_, scan.Lines())};
    return true;
  }
  bytes_ = {};
  text_ = {};
  valueLines_ = 0;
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
      KeyScan scan(text_, folded, false, valueLines_);
      WalkRegistry(text_, scan, Walk::kTrusted);
      index.exists = scan.Exists();
      index.slots = TableOf(text_, scan.Lines());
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
    if (CheckBits(slots[i]) != CheckBits(hash)) continue;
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
