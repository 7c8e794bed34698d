// Device contexts: memory DCs, surface DCs, window and screen DCs, selection
// of objects, device capabilities and the text colour state.
#include "platform/diagnostics.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/pixel_codec.h"
#include "platform/gdi/surface_dc.h"
#include "platform/host/host.h"

namespace platform {
namespace {

std::unordered_map<HWND, PixelBuffer>& WindowPixels() { return gdi::State().windowPixels; }

// Counts one more DC slot holding the object; an unknown handle is ignored. Each call must be
// matched by a Deselect, as SelectObject and FreeDc do.
void Select(HGDIOBJ handle) {
  if (gdi::GdiObject* o = gdi::FindObject(handle)) ++o->selections;
}
void Deselect(HGDIOBJ handle) {
  if (gdi::GdiObject* o = gdi::FindObject(handle)) {
    if (o->selections > 0) --o->selections;
    // Once its last selection ends, a bitmap belongs to no DC and SelectObject lets another memory
    // DC take it.
    if (o->kind == gdi::ObjectKind::Bitmap && o->selections == 0) static_cast<gdi::BitmapObject*>(o)->selectedInto = nullptr;
  }
}

HDC NewDc(gdi::DcKind kind) {
  auto dc = std::make_unique<gdi::DcObject>();
  dc->dcKind = kind;
  dc->font = GetStockObject(SYSTEM_FONT);
  dc->brush = GetStockObject(WHITE_BRUSH);
  dc->pen = GetStockObject(BLACK_PEN);
  Select(dc->font);
  Select(dc->brush);
  Select(dc->pen);
  // Taken before the move, which leaves dc empty.
  gdi::DcObject* raw = dc.get();
  HDC handle = static_cast<HDC>(gdi::AddObject(std::move(dc)));
  // Only a memory DC draws into a selected bitmap, so only it starts with the stock one.
  if (kind == gdi::DcKind::Memory) {
    raw->bitmap = gdi::StockBitmap();
    Select(raw->bitmap);
  }
  return handle;
}

// The selections are undone first, while dc is still registered under its handle. Skipping this
// would leave the objects counted as selected and a bitmap bound to a DC that is gone.
void FreeDc(HDC handle, gdi::DcObject* dc) {
  Deselect(dc->font);
  Deselect(dc->brush);
  Deselect(dc->pen);
  Deselect(dc->bitmap);
  gdi::RemoveObject(handle);
}

int DisplayBits() { return static_cast<int>(host::Current().DisplayLayout().bitsPerPixel); }

}  // namespace

// Null when UsableBuffer rejects the pixels. The DC can be ended by DeleteSurfaceDC or DeleteDC,
// but ReleaseDC refuses it.
HDC CreateSurfaceDC(const PixelBuffer& pixels) {
  if (!gdi::UsableBuffer(pixels)) return nullptr;
  HDC handle = NewDc(gdi::DcKind::Surface);
  gdi::FindDc(handle)->surface = pixels;
  return handle;
}

BOOL DeleteSurfaceDC(HDC handle) {
  gdi::DcObject* dc = gdi::FindDc(handle);
  if (!dc || dc->dcKind != gdi::DcKind::Surface) return FALSE;
  FreeDc(handle, dc);
  return TRUE;
}

// Attaching again replaces the earlier pixels, and an unusable buffer detaches the window.
void AttachWindowPixels(HWND window, const PixelBuffer& pixels) {
  if (gdi::UsableBuffer(pixels))
    WindowPixels()[window] = pixels;
  else
    WindowPixels().erase(window);
}

void DetachWindowPixels(HWND window) { WindowPixels().erase(window); }

namespace gdi {

// Finds the pixels a DC draws to at the moment of the call. A window's are looked up by handle
// each time, so attaching or detaching them also affects DCs obtained earlier. On false, as for a
// screen DC or a window without pixels, out is untouched.
bool DcPixels(const DcObject& dc, PixelBuffer& out) {
  switch (dc.dcKind) {
    case DcKind::Surface:
      out = dc.surface;
      return true;
    case DcKind::Memory:
      if (auto* b = Find<BitmapObject>(dc.bitmap, ObjectKind::Bitmap)) {
        out = b->pixels;
        return true;
      }
      return false;
    case DcKind::Window: {
      auto it = WindowPixels().find(dc.window);
      if (it == WindowPixels().end()) return false;
      out = it->second;
      return true;
    }
    case DcKind::Screen:
      return false;
  }
  return false;
}

// Falls back to the system font when the selected handle no longer names a font.
FontObject* DcFont(const DcObject& dc) {
  if (auto* f = Find<FontObject>(dc.font, ObjectKind::Font)) return f;
  return Find<FontObject>(GetStockObject(SYSTEM_FONT), ObjectKind::Font);
}

}  // namespace gdi
}  // namespace platform

using platform::gdi::DcKind;
using platform::gdi::FindDc;

HDC CreateCompatibleDC(HDC dc) {
  if (platform::ShouldFail("CreateCompatibleDC")) return nullptr;
  // A null dc is accepted, a handle that is not a DC is not. The new DC starts with the stock
  // bitmap whatever dc is.
  if (dc && !FindDc(dc)) return nullptr;
  return platform::NewDc(DcKind::Memory);
}

BOOL DeleteDC(HDC handle) {
  platform::gdi::DcObject* dc = FindDc(handle);
  // Window and screen DCs are refused here; they go back through ReleaseDC, which in turn refuses
  // memory and surface DCs.
  if (!dc || (dc->dcKind != DcKind::Memory && dc->dcKind != DcKind::Surface)) return FALSE;
  platform::FreeDc(handle, dc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (platform::ShouldFail("GetDC")) return nullptr;
  // Each call creates a new DC, so each needs its own ReleaseDC. A null window gives a screen DC.
  HDC handle = platform::NewDc(window ? DcKind::Window : DcKind::Screen);
  FindDc(handle)->window = window;
  return handle;
}

int ReleaseDC(HWND window, HDC handle) {
  platform::gdi::DcObject* dc = FindDc(handle);
  if (!dc || (dc->dcKind != DcKind::Window && dc->dcKind != DcKind::Screen)) return 0;
  platform::FreeDc(handle, dc);
  return 1;
}

// A surface DC reports its own depth and size, the other kinds those of the display, so a memory
// DC does not report its bitmap's. An unknown index yields 0.
int GetDeviceCaps(HDC handle, int index) {
  platform::gdi::DcObject* dc = FindDc(handle);
  if (!dc) return 0;
  const bool surface = dc->dcKind == DcKind::Surface;
  auto screenSize = [](bool width) {
    const int32_t v = width ? host::Current().ScreenWidth() : host::Current().ScreenHeight();
    // Falls back to 640 x 480 when the host reports no positive size.
    return v > 0 ? v : (width ? 640 : 480);
  };
  switch (index) {
    case BITSPIXEL:
      return surface ? static_cast<int>(dc->surface.layout.bitsPerPixel) : platform::DisplayBits();
    case PLANES:
      return 1;
    case HORZRES:
      return surface ? dc->surface.width : screenSize(true);
    case VERTRES:
      return surface ? dc->surface.height : screenSize(false);
    default:
      return 0;
  }
}

// Puts the object in the slot of its kind and returns the handle that was there, which callers
// select again to restore the DC. All refusals come before any state changes.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  using namespace platform::gdi;
  DcObject* dc = FindDc(handle);
  GdiObject* o = FindObject(object);
  if (!dc || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case ObjectKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      if (dc->dcKind != DcKind::Memory) return nullptr;
      // A bitmap can be in one memory DC at a time; the stock bitmap is exempt because every new
      // memory DC holds it.
      if (!b->stock && b->selectedInto && b->selectedInto != handle) return nullptr;
      if (!b->stock) b->selectedInto = handle;
      slot = &dc->bitmap;
      break;
    }
    case ObjectKind::Font:
      slot = &dc->font;
      break;
    case ObjectKind::Brush:
      slot = &dc->brush;
      break;
    case ObjectKind::Pen:
      slot = &dc->pen;
      break;
    default:
      return nullptr;
  }
  HGDIOBJ previous = *slot;
  // Already selected: the counts stay as they are.
  if (previous == object) return previous;
  platform::Select(object);
  platform::Deselect(previous);
  *slot = object;
  return previous;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  auto* dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->textColor;
  // Dropping the high byte (0xFF112233 is kept as 0x112233) means a colour stored here can never
  // be returned looking like CLR_INVALID.
  dc->textColor = color & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  auto* dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->bkColor;
  // Masked for the same reason as in SetTextColor.
  dc->bkColor = color & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC handle, int mode) {
  auto* dc = FindDc(handle);
  // Zero can signal failure because neither valid mode is 0.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}
