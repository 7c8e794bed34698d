/*
 * Keeps the table of draw objects, where each slot joins a name to a DirectDraw surface, its size
 * and its colour key. A non-empty name marks a slot as taken, so loading and creating write the
 * name first and empty the slot again on failure. The name also serves to load the picture again
 * after a surface loss. The key setting is shared state: it is applied to whatever is loaded or
 * created after it is set.
 */
#include "draw/objects.h"

#include <cstdio>
#include <cstring>

#include "app/report.h"
#include "app/system_utils.h"
#include "draw/bitmap_surface.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "platform/gdi/gdi.h"
#include "draw/present.h"
#include "draw/records.h"
#include "platform/com_release.h"
#include "platform/ddraw/ddraw.h"
#include "platform/window.h"

namespace ktDraw {

ObjectTable ObjectsRecord;
const ObjectTable& Objects = ObjectsRecord;

namespace {

constexpr const char* kTooLong = "ファイル名またはリソース名が長すぎます";
constexpr const char* kTooMany = "オブジェクト数が多過ぎます";
constexpr const char* kCannotRead = "BMPファイルを読み込めません";
constexpr const char* kCannotCreate = "スプライトを作成できません";

// New objects get slots from 2 up, so 0 can mean that the table is full.
DrawObjectId FindFreeSlot() {
  for (DrawObjectId id = 2; id < kDrawObjects; ++id)
    if (ObjectsRecord.DrawObjectTable[id].name[0] == '\0') return id;
  return 0;
}

// The colour is also kept in the slot, because RestoreObjects needs it to key the reloaded picture
// the same way.
void ApplyKeySetting(DrawObject& slot) {
  if (ObjectsRecord.KeyFromPixel == 1) {
    SetSurfaceColorKey(slot.surface, PixelKey);
    slot.keyColor = PixelKey;
  } else {
    SetSurfaceColorKey(slot.surface, ObjectsRecord.KeyColor);
    slot.keyColor = ObjectsRecord.KeyColor;
  }
}

// Frees a slot whose load failed, so that no slot keeps a name without a
// surface.
void FreeFailedSlot(DrawObjectId id) {
  DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
  // Released before ClearSlot, which drops the pointer without releasing it.
  if (slot.surface) slot.surface->Release();
  ClearSlot(id);
}

IDirectDrawSurface* CreatePlainSurface(int32_t width, int32_t height, int32_t placement) {
  IDirectDraw* dd = DirectDrawObject();
  if (!dd) return nullptr;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  // Placement 2 leaves the choice of memory to DirectDraw; any other value forces system memory.
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (placement == 2 ? 0 : DDSCAPS_SYSTEMMEMORY);
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface* surface = nullptr;
  if (width <= 0 || height <= 0 || dd->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
  return surface;
}

// Loads the slot's name into it: a file of that name beside the program
// first, then a bitmap resource. Gives 1, or 0 after the report.
int LoadIntoSlot(DrawObjectId id, int32_t placement, const char* caption) {
  DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
  // A path that cannot be had in full (no program directory, or the joined
  // path beyond the platform's limit) is not tried, never cut short into
  // another folder: the resource is loaded as when no file is there.
  char path[MAX_PATH];
  const char* directory = ktSystem::ModuleDirectory(0);
  const int joined = directory ? std::snprintf(path, sizeof path, "%s%s", directory, slot.name) : -1;
  if (joined >= 0 && joined < static_cast<int>(sizeof path))
    slot.surface = LoadBitmapSurface(DirectDrawObject(), path, slot.width, slot.height, placement);
  if (slot.surface) {
    ApplyKeySetting(slot);
    return 1;
  }
  // The sizes of 0 keep the bitmap's own width and height.
  HANDLE image = LoadImageA(GetModuleHandleA(nullptr), slot.name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) {
    FreeFailedSlot(id);
    return ReportError(caption, kCannotRead, 0);
  }
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  BITMAP info{};
  GetObjectA(bitmap, sizeof(info), &info);
  slot.width = static_cast<uint16_t>(info.bmWidth);
  slot.height = static_cast<uint16_t>(info.bmHeight);
  slot.surface = CreatePlainSurface(slot.width, slot.height, placement);
  if (!slot.surface) {
    DeleteObject(bitmap);
    FreeFailedSlot(id);
    return ReportError(caption, kCannotRead, 0);
  }
  // A result other than 0 is a failure. The surface gets its own copy of the pixels, so the bitmap
  // is deleted on every path from here.
  if (CopyBitmapToSurface(slot.surface, bitmap, 0, 0, 0, 0) != 0) {
    DeleteObject(bitmap);
    FreeFailedSlot(id);
    return ReportError(caption, kCannotRead, 0);
  }
  ApplyKeySetting(slot);
  DeleteObject(bitmap);
  return 1;
}

bool NameTooLong(const char* name) { return std::strlen(name) > kObjectNameLimit; }

}  // namespace

IDirectDrawSurface* ObjectSurface(DrawObjectId id) {
  return ValidObjectId(id) ? ObjectsRecord.DrawObjectTable[id].surface : nullptr;
}

// Does not release the surface; the caller must have done so, or the reference is lost.
void ClearSlot(DrawObjectId id) {
  if (!ValidObjectId(id)) return;
  ObjectsRecord.DrawObjectTable[id] = DrawObject{};
}

DrawObjectId LoadObject(const char* name, int32_t placement) {
  constexpr const char* caption = "ktDraw::LoadObject";
  if (!name) return ReportError(caption, kCannotRead, 0);
  if (NameTooLong(name)) return ReportError(caption, kTooLong, 0);
  // The name is not compared with those already loaded, so loading it twice gives two separate
  // objects.
  DrawObjectId id = FindFreeSlot();
  if (id == 0) return ReportError(caption, kTooMany, 0);
  std::strcpy(ObjectsRecord.DrawObjectTable[id].name, name);
  if (!LoadIntoSlot(id, placement, caption)) return 0;
  return id;
}

DrawObjectId CreateObject(int32_t width, int32_t height, int32_t placement) {
  constexpr const char* caption = "ktDraw::CreateObject";
  DrawObjectId id = FindFreeSlot();
  if (id == 0) return ReportError(caption, kTooMany, 0);
  DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
  // Marks an object without a picture file, so that RestoreObjects does not try to load it.
  std::strcpy(slot.name, "*");
  // One row more than asked.
  slot.surface = (height < 0 || height >= 65535) ? nullptr : CreatePlainSurface(width, height + 1, placement);
  if (!slot.surface) {
    ClearSlot(id);
    return ReportError(caption, kCannotCreate, 0);
  }
  slot.width = static_cast<uint16_t>(width);
  // The recorded height includes the extra row: asking for 100 gives 101. The limit above keeps
  // the sum within 16 bits, as 65534 + 1 = 65535.
  slot.height = static_cast<uint16_t>(height + 1);
  ApplyKeySetting(slot);
  return id;
}

// Puts another picture under the same id, so ids held elsewhere stay usable. The old surface goes
// first, so a failed load leaves the slot empty and not with its former picture.
int SwapObject(const char* name, DrawObjectId id, int32_t placement) {
  constexpr const char* caption = "ktDraw::SwapObject";
  if (!name) return ReportError(caption, kCannotRead, 0);
  if (NameTooLong(name)) return ReportError(caption, kTooLong, 0);
  if (!ValidObjectId(id)) return 0;
  DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
  platform::ReleaseAndClear(slot.surface);
  // The name may point into the slot itself, hence memmove, and no copy at all when it is the same
  // pointer.
  if (name != slot.name) std::memmove(slot.name, name, std::strlen(name) + 1);
  return LoadIntoSlot(id, placement, caption);
}

void ReleaseObject(DrawObjectId id) {
  if (!ValidObjectId(id) || !ObjectsRecord.DrawObjectTable[id].surface) return;
  ObjectsRecord.DrawObjectTable[id].surface->Release();
  ClearSlot(id);
}

// Restore gives a surface its memory back but not its pixels. Named objects are therefore loaded
// again, while created ones come back with undefined content and have to be redrawn.
void RestoreObjects() {
  if (IDirectDrawSurface* primary = PrimarySurface()) primary->Restore();
  for (IDirectDrawSurface* s : {BackBuffer(), ObjectsRecord.DrawObjectTable[0].surface, ObjectsRecord.DrawObjectTable[1].surface})
    if (s && s->IsLost() != DD_OK) s->Restore();
  for (DrawObjectId id = 2; id < kDrawObjects; ++id) {
    DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
    if (slot.name[0] == '\0') continue;
    if (slot.surface && slot.surface->IsLost() != DD_OK) slot.surface->Restore();
    if (slot.name[0] != '*') {
      char name[sizeof slot.name];
      // Copied out because the slot is rewritten by the swap and cleared if the load fails.
      std::memcpy(name, slot.name, sizeof name);
      // Changes the shared key setting, which is left at the colour of the last object reloaded.
      SetKeyColor(slot.keyColor);
      SwapObject(name, id, 2);
    }
  }
}

void SetKeyColor(COLORREF color) {
  ObjectsRecord.KeyFromPixel = 0;
  ObjectsRecord.KeyColor = color;
}

void SetKeyPixel() { ObjectsRecord.KeyFromPixel = 1; }

// Acts at once on this object and leaves the shared setting for later loads alone.
void SetObjectKeyColor(DrawObjectId id, COLORREF color) {
  if (!ValidObjectId(id)) return;
  ObjectsRecord.DrawObjectTable[id].keyColor = color;
  SetSurfaceColorKey(ObjectsRecord.DrawObjectTable[id].surface, color);
}

void SetObjectKeyPixel(DrawObjectId id) { SetObjectKeyColor(id, PixelKey); }

void CopyKey(DrawObjectId destination, DrawObjectId source) {
  IDirectDrawSurface* from = ObjectSurface(source);
  IDirectDrawSurface* to = ObjectSurface(destination);
  if (!from || !to) return;
  // Copied as DirectDraw's raw key value, with no colour conversion. A source without a key leaves
  // the destination as it was.
  DDCOLORKEY key{};
  if (from->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK) return;
  to->SetColorKey(DDCKEY_SRCBLT, &key);
}

DrawObjectId LoadPattern(const char* name) {
  SetKeyColor(0);
  DrawObjectId id = LoadObject(name, 2);
  // Becomes 0 when the load fails.
  PresentationRecord.PatternObject = id;
  return id;
}

void LoadScrollView(const char* imageName, const char* tileName, int32_t limit) {
  SetKeyColor(0);
  // A loaded object never has id 0, so 0 means first use. Later calls swap the pictures within the
  // same two slots and take no new ones.
  if (ClipScrollRecord.ScrollImageObject == 0) {
    ClipScrollRecord.ScrollImageObject = LoadObject(imageName, 2);
    ClipScrollRecord.ScrollTileObject = LoadObject(tileName, 2);
  } else {
    SwapObject(imageName, ClipScrollRecord.ScrollImageObject, 2);
    SwapObject(tileName, ClipScrollRecord.ScrollTileObject, 2);
  }
  ClipScrollRecord.ScrollPosition = 0.0f;
  ClipScrollRecord.ScrollLimit = limit;
}

}  // namespace ktDraw
