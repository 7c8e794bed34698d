#include "platform/ddraw/span_cache.h"

#include <memory>
#include <vector>

namespace platform::blit {
namespace {

struct Entry {
  OpaqueSpans spans;
  bool valid = false;
  int copiesSinceChange = 0;
};

// Surface -> entry, open addressing with linear probing over a power-of-two
// table: a lookup is one multiply and usually one probe, which matters when
// every copy looks up its source and its destination.
class Table {
 public:
  Entry* Find(const void* surface) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(surface);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.surface == surface) return s.entry.get();
      if (!s.surface) return nullptr;
    }
  }
  Entry& Get(const void* surface) {
    if (Entry* e = Find(surface)) return *e;
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(surface);
    while (slots_[i].surface && slots_[i].surface != Tombstone()) i = (i + 1) & (slots_.size() - 1);
    if (!slots_[i].surface) ++used_;
    slots_[i].surface = surface;
    slots_[i].entry = std::make_unique<Entry>();
    return *slots_[i].entry;
  }
  void Erase(const void* surface) {
    if (slots_.empty()) return;
    for (size_t i = Home(surface);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (!s.surface) return;
      if (s.surface == surface) {
        s.surface = Tombstone();  // keeps later entries of the probe chain reachable
        s.entry.reset();
        return;
      }
    }
  }
  template <typename F>
  void ForEach(F f) {
    for (Slot& s : slots_)
      if (s.entry) f(*s.entry);
  }

 private:
  struct Slot {
    const void* surface = nullptr;  // nullptr: never used; Tombstone(): erased
    std::unique_ptr<Entry> entry;
  };
  static const void* Tombstone() {
    static const char mark = 0;
    return &mark;
  }
  size_t Home(const void* surface) const {
    const uint64_t h = reinterpret_cast<uintptr_t>(surface) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    size_t live = 1;
    for (const Slot& s : old) live += s.entry != nullptr;
    size_t size = 64;
    while (size < 4 * live) size *= 2;  // erased slots are not carried over
    slots_ = std::vector<Slot>(size);
    used_ = 0;
    for (Slot& s : old) {
      if (!s.entry) continue;
      size_t i = Home(s.surface);
      while (slots_[i].surface) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = std::move(s);
      ++used_;
    }
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;  // slots holding an entry or a tombstone
};

// Never destroyed: surfaces released by other objects' destructors at exit
// still find it.
Table& Entries() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

const OpaqueSpans* SpansFor(const void* surface, const PixelBuffer& pixels, uint32_t key, uint32_t mask) {
  Entry& e = Entries().Get(surface);
  const int bpp = static_cast<int>(BytesPerPixel(pixels.layout));
  if (e.valid && e.spans.BuiltFor(pixels.width, pixels.height, bpp, key, mask)) return &e.spans;
  if (++e.copiesSinceChange < 2) return nullptr;
  e.spans.Build(pixels.bits, pixels.pitch, pixels.width, pixels.height, bpp, key, mask);
  e.valid = true;
  return &e.spans;
}

void ForgetSpans(const void* surface) {
  if (Entry* e = Entries().Find(surface)) {
    e->valid = false;
    e->copiesSinceChange = 0;
  }
}

void DropSpans(const void* surface) { Entries().Erase(surface); }

void ForgetAllSpans() {
  Entries().ForEach([](Entry& e) {
    e.valid = false;
    e.copiesSinceChange = 0;
  });
}

}  // namespace platform::blit
