/*
 * Keeps one process-wide list of resources, filled from embedded tables and by registration at run
 * time, and answers the Win32 resource calls from it. An HRSRC is the address of a list entry and
 * an HGLOBAL is the address of its bytes. Searches run from the newest entry back, so a registered
 * resource hides an earlier embedded one with the same type and name. Clearing the registered ones
 * brings the embedded one back.
 */
#include "platform/resources.h"

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/service_lifecycle.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

// A resource type or name: a number or a string.
struct Id {
  bool numeric = false;
  uint16_t number = 0;
  std::string text;
};

uint8_t Fold(uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 'a' + 'A') : b; }

// ASCII letters compare without case; the trail byte of a double-byte
// character compares exactly.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (IsCp932LeadByte(x)) {
      // The trail byte is compared here and then skipped, so it is never folded as if it were a
      // letter.
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (Fold(x) != Fold(y)) {
      return false;
    }
  }
  return true;
}

Id MakeId(LPCSTR p) {
  Id id;
  if (IS_INTRESOURCE(p)) {
    id.numeric = true;
    id.number = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
    return id;
  }
  // "#123" becomes the number 123 and matches MAKEINTRESOURCE(123). "#12x" and "#70000" stay text,
  // since the first has a character left over and the second does not fit 16 bits.
  if (p[0] == '#' && p[1] != '\0') {
    char* end = nullptr;
    unsigned long n = std::strtoul(p + 1, &end, 10);
    if (*end == '\0' && n <= 0xFFFF) {
      id.numeric = true;
      id.number = static_cast<uint16_t>(n);
      return id;
    }
  }
  id.text = p;
  return id;
}

Id MakeId(const char* text, uint16_t number) { return text ? MakeId(static_cast<LPCSTR>(text)) : Id{true, number, {}}; }

bool Same(const Id& a, const Id& b) {
  if (a.numeric != b.numeric) return false;
  return a.numeric ? a.number == b.number : SameText(a.text, b.text);
}

// For an embedded entry, data points into the caller's table, whose bytes are not copied and must
// outlive the entry. For a registered one it points into owned.
struct Entry {
  Id type;
  Id name;
  const uint8_t* data = nullptr;
  size_t size = 0;
  std::vector<uint8_t> owned;
  bool registered = false;
  bool removed = false;
};

// A deque keeps entries (and so HRSRC values) in place as it grows; dropped
// entries stay as tombstones. Never destroyed, so static users at exit are safe.
std::deque<Entry>& Entries() {
  static auto* entries = new std::deque<Entry>;
  return *entries;
}

// Stands in for the null data pointer an empty resource may have, so that null from LoadResource
// means only a missing one.
const uint8_t kEmpty = 0;

Entry* Lookup(LPCSTR type, LPCSTR name) {
  if (!type || !name) return nullptr;
  Id t = MakeId(type), n = MakeId(name);
  auto& entries = Entries();
  // Newest first: the order of registration decides which of several matching entries is found.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (!it->removed && Same(it->type, t) && Same(it->name, n)) return &*it;
  return nullptr;
}

// Compares the handle with the entries' addresses and never dereferences it, so a null or unknown
// handle gives null, as does the handle of a removed entry.
Entry* FromHandle(HRSRC handle) {
  for (Entry& e : Entries())
    if (reinterpret_cast<HRSRC>(&e) == handle) return e.removed ? nullptr : &e;
  return nullptr;
}

}  // namespace

bool RegisterEmbeddedResources(const EmbeddedResource* table, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Entry e;
    e.type = MakeId(table[i].type, table[i].typeId);
    e.name = MakeId(table[i].name, table[i].nameId);
    e.data = table[i].data;
    e.size = table[i].size;
    Entries().push_back(std::move(e));
  }
  return true;
}

void RegisterResource(LPCSTR type, LPCSTR name, std::span<const uint8_t> bytes) {
  if (!type || !name) return;
  // Only registered entries are retired; an embedded one with the same identity stays in the list,
  // hidden by the entry added below.
  for (Entry& e : Entries())
    if (e.registered && !e.removed && Same(e.type, MakeId(type)) && Same(e.name, MakeId(name))) {
      e.removed = true;
      e.owned.clear();
    }
  Entry& e = Entries().emplace_back();
  e.type = MakeId(type);
  e.name = MakeId(name);
  e.owned.assign(bytes.begin(), bytes.end());
  // Taken after the copy, because assign may move the buffer. The entry is already in its final
  // place in the deque, so the pointer stays good.
  e.data = e.owned.data();
  e.size = e.owned.size();
  e.registered = true;
}

// Pointers and spans obtained earlier for registered resources must not be used after this; their
// handles then give null and size 0.
void ClearRegisteredResources() {
  for (Entry& e : Entries())
    if (e.registered) {
      e.removed = true;
      e.owned = {};
    }
}

void StopResources() { ClearRegisteredResources(); }

std::span<const uint8_t> ResourceBytes(LPCSTR type, LPCSTR name) {
  Entry* e = Lookup(type, name);
  if (!e) return {};
  return {e->data ? e->data : &kEmpty, e->size};
}

}  // namespace platform

// The Win32 call takes the name before the type, while Lookup takes the type first.
HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) { return reinterpret_cast<HRSRC>(platform::Lookup(type, name)); }

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  platform::Entry* e = platform::FromHandle(resource);
  if (!e) return nullptr;
  return const_cast<uint8_t*>(e->data ? e->data : &platform::kEmpty);
}

// LoadResource already gives the address of the bytes, so there is nothing to lock.
LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  platform::Entry* e = platform::FromHandle(resource);
  return e ? static_cast<DWORD>(e->size) : 0;
}
