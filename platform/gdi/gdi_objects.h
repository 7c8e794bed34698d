// The GDI object table: every bitmap, font, brush, icon and DC lives here
// under a handle that is never reused, so stale handles are recognised.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/pixel_buffer.h"

namespace platform::gdi {

class FontInstance;

enum class ObjectKind { Bitmap, Font, Brush, Pen, Icon, Dc };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  ObjectKind kind;
  bool stock = false;
  int selections = 0;  // DCs that have this object selected
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
  std::vector<uint32_t> storage;
  PixelBuffer pixels;  // over storage, 32-bit XRGB
  HDC selectedInto = nullptr;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjectKind::Font) {}
  LOGFONTA logFont{};
  std::shared_ptr<FontInstance> instance;  // resolved at first use
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjectKind::Brush) {}
  COLORREF color = 0;
  UINT style = BS_SOLID;  // BS_SOLID, BS_HOLLOW or BS_HATCHED
  int hatch = 0;          // HS_* of a hatched brush
  bool Hollow() const { return style == BS_HOLLOW; }
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(ObjectKind::Pen) {}
  int style = PS_SOLID;  // PS_SOLID or PS_NULL
  int width = 0;         // 0 and 1: one pixel
  COLORREF color = 0;
};

struct IconObject : GdiObject {
  IconObject() : GdiObject(ObjectKind::Icon) {}
  int32_t width = 0, height = 0;
  std::vector<uint32_t> argb;  // top-down
};

enum class DcKind { Memory, Surface, Window, Screen };

struct DcObject : GdiObject {
  DcObject() : GdiObject(ObjectKind::Dc) {}
  DcKind dcKind = DcKind::Memory;
  PixelBuffer surface;  // Surface DCs
  HWND window = nullptr;
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  POINT position{0, 0};  // the current position (MoveToEx, LineTo)
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
};

// Takes ownership and gives the new handle.
void* AddObject(std::unique_ptr<GdiObject> object);
GdiObject* FindObject(const void* handle);
template <class T>
T* Find(const void* handle, ObjectKind kind) {
  GdiObject* o = FindObject(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline DcObject* FindDc(const void* h) { return Find<DcObject>(h, ObjectKind::Dc); }
void RemoveObject(const void* handle);
// Objects alive, stock ones included (for leak checks).
size_t ObjectCount();

// A new bitmap of zero pixels; null when the size is not allowed.
std::unique_ptr<BitmapObject> MakeBitmap(int32_t width, int32_t height);
// A new bitmap over the given XRGB pixels, rows top-down (width x height of
// them), taken without a copy; null when the size is not allowed.
std::unique_ptr<BitmapObject> MakeBitmap(int32_t width, int32_t height, std::vector<uint32_t>&& pixels);

// The pixels a DC draws into; false when it has none (a window without
// attached pixels, the screen).
bool DcPixels(const DcObject& dc, PixelBuffer& out);

// The stock 1 x 1 bitmap every memory DC starts with.
HGDIOBJ StockBitmap();
// The font a DC draws with (its selected font, or the system font).
FontObject* DcFont(const DcObject& dc);

}  // namespace platform::gdi
