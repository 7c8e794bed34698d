#include "platform/gdi/gdi_objects.h"

#include <unordered_map>

#include "platform/gdi/bmp_decoder.h"

namespace platform::gdi {
namespace {

struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
  uintptr_t next = 0x10000;
};

// Never destroyed: objects outlive static destruction order at exit.
Table& Objects() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

void* AddObject(std::unique_ptr<GdiObject> object) {
  Table& t = Objects();
  uintptr_t key = t.next;
  t.next += 0x10;
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<void*>(key);
}

GdiObject* FindObject(const void* handle) {
  if (!handle) return nullptr;
  Table& t = Objects();
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

void RemoveObject(const void* handle) { Objects().objects.erase(reinterpret_cast<uintptr_t>(handle)); }

size_t ObjectCount() { return Objects().objects.size(); }

namespace {
bool BitmapSizeAllowed(int32_t width, int32_t height) {
  const BmpLimits limits;
  return width > 0 && height > 0 && width <= limits.maxWidth && height <= limits.maxHeight &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= limits.maxPixels;
}
}  // namespace

std::unique_ptr<BitmapObject> MakeBitmap(int32_t width, int32_t height, std::vector<uint32_t>&& pixels) {
  if (!BitmapSizeAllowed(width, height) || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->storage = std::move(pixels);
  bitmap->pixels.bits = reinterpret_cast<uint8_t*>(bitmap->storage.data());
  bitmap->pixels.width = width;
  bitmap->pixels.height = height;
  bitmap->pixels.pitch = width * 4;
  bitmap->pixels.layout = LayoutXrgb8888();
  return bitmap;
}

std::unique_ptr<BitmapObject> MakeBitmap(int32_t width, int32_t height) {
  if (!BitmapSizeAllowed(width, height)) return nullptr;
  return MakeBitmap(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0u));
}

HGDIOBJ StockBitmap() {
  static HGDIOBJ handle = [] {
    auto bitmap = MakeBitmap(1, 1);
    bitmap->stock = true;
    return AddObject(std::move(bitmap));
  }();
  return handle;
}

}  // namespace platform::gdi
