/*
 * Keeps the table from handles to GDI objects and builds the bitmaps that go into it. A handle is
 * a counter value, not an address, so looking up a stale or foreign one misses instead of
 * following a bad pointer. The table lives in the state that StartGdi makes and StopGdi frees, so
 * its functions work only between those two calls.
 */
#include "platform/gdi/gdi_objects.h"

#include "platform/gdi/bmp_decoder.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/gdi_state.h"
#include "platform/service_lifecycle.h"

namespace platform::gdi {
namespace {
ServiceRecord<GdiState> g_state;
}  // namespace

GdiState& State() { return *g_state; }

void* AddObject(std::unique_ptr<GdiObject> object) {
  GdiState& s = State();
  uintptr_t key = s.nextHandle;
  // The first handle is 0x10000, the next 0x10010; removing an object never winds the counter
  // back.
  s.nextHandle += 0x10;
  s.objects.emplace(key, std::move(object));
  return reinterpret_cast<void*>(key);
}

GdiObject* FindObject(const void* handle) {
  if (!handle) return nullptr;
  GdiState& s = State();
  auto it = s.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == s.objects.end() ? nullptr : it->second.get();
}

void RemoveObject(const void* handle) { State().objects.erase(reinterpret_cast<uintptr_t>(handle)); }

size_t ObjectCount() { return State().objects.size(); }

namespace {
bool BitmapSizeAllowed(int32_t width, int32_t height) {
  const BmpLimits limits;
  // The sign tests come first, since a negative size would turn huge in the unsigned product.
  return width > 0 && height > 0 && width <= limits.maxWidth && height <= limits.maxHeight &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= limits.maxPixels;
}
}  // namespace

std::unique_ptr<BitmapObject> MakeBitmap(int32_t width, int32_t height, std::vector<uint32_t>&& pixels) {
  if (!BitmapSizeAllowed(width, height) || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->storage = std::move(pixels);
  // Points into storage's own buffer, so storage must not be resized afterwards.
  bitmap->pixels.bits = reinterpret_cast<uint8_t*>(bitmap->storage.data());
  bitmap->pixels.width = width;
  bitmap->pixels.height = height;
  bitmap->pixels.pitch = width * 4;
  bitmap->pixels.layout = LayoutXrgb8888();
  return bitmap;
}

std::unique_ptr<BitmapObject> MakeBitmap(int32_t width, int32_t height) {
  // Checked before the vector is allocated, not just in the other overload.
  if (!BitmapSizeAllowed(width, height)) return nullptr;
  return MakeBitmap(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0u));
}

HGDIOBJ StockBitmap() {
  // A reference, so the handle made below is remembered in the state.
  HGDIOBJ& handle = State().stockBitmap;
  if (!handle) {
    auto bitmap = MakeBitmap(1, 1);
    bitmap->stock = true;
    handle = AddObject(std::move(bitmap));
  }
  return handle;
}

}  // namespace platform::gdi

namespace platform {
void StartGdi() { gdi::g_state.Make(); }
void StopGdi() { gdi::g_state.Free(); }
}  // namespace platform
