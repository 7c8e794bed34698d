// Stock objects, solid brushes, compatible bitmaps, and deleting and describing objects.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_state.h"

namespace platform::gdi {
namespace {

// The stock flag set by these helpers is what makes DeleteObject answer TRUE while leaving the
// object in place.
HGDIOBJ MakeStockFont(const char* face, LONG height) {
  auto font = std::make_unique<FontObject>();
  font->stock = true;
  font->logFont.lfHeight = height;
  font->logFont.lfWeight = FW_NORMAL;
  font->logFont.lfCharSet = SHIFTJIS_CHARSET;
  std::strncpy(font->logFont.lfFaceName, face, LF_FACESIZE - 1);
  return AddObject(std::move(font));
}

HGDIOBJ MakeStockBrush(COLORREF color, bool hollow) {
  auto brush = std::make_unique<BrushObject>();
  brush->stock = true;
  brush->color = color;
  brush->style = hollow ? BS_HOLLOW : BS_SOLID;
  return AddObject(std::move(brush));
}

HGDIOBJ MakeStockPen(int style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->stock = true;
  pen->style = style;
  pen->color = color;
  return AddObject(std::move(pen));
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

// The system font is the proportional Gothic face at a 16-pixel cell, the GUI
// font the same face at a 12-pixel em.
HGDIOBJ GetStockObject(int index) {
  // The range test has to come first, because the index goes straight into the stock array below.
  if (index < 0 || index >= GdiState::kStockObjects) return nullptr;
  HGDIOBJ* stock = State().stock;
  // Each object is made on its first request and its handle kept, so repeated calls return the
  // same one. An entry that is still null is simply tried again on the next call.
  if (!stock[index]) {
    switch (index) {
      case WHITE_BRUSH:
        stock[index] = MakeStockBrush(0xFFFFFF, false);
        break;
      case LTGRAY_BRUSH:
        stock[index] = MakeStockBrush(0xC0C0C0, false);
        break;
      case GRAY_BRUSH:
        stock[index] = MakeStockBrush(0x808080, false);
        break;
      case DKGRAY_BRUSH:
        stock[index] = MakeStockBrush(0x404040, false);
        break;
      case BLACK_BRUSH:
        stock[index] = MakeStockBrush(0x000000, false);
        break;
      case NULL_BRUSH:
        stock[index] = MakeStockBrush(0, true);
        break;
      case WHITE_PEN:
        stock[index] = MakeStockPen(PS_SOLID, 0xFFFFFF);
        break;
      case BLACK_PEN:
        stock[index] = MakeStockPen(PS_SOLID, 0x000000);
        break;
      case NULL_PEN:
        stock[index] = MakeStockPen(PS_NULL, 0);
        break;
      case 10:  // the fixed and variable system fonts all share the system font
      case 11:
      case 12:
      case 14:
      case 16:
        // The nested call fills the system font's own slot first; both slots then hold one handle,
        // so comparing the handles shows them equal.
        stock[index] = GetStockObject(SYSTEM_FONT);
        break;
      case SYSTEM_FONT:
        // A 14-pixel cell keeps the proportional Gothic's digits about as wide
        // as the platform's system font, so rows drawn in a fresh DC fit
        // where they were placed (the ranking's score column).
        stock[index] = MakeStockFont("ＭＳ Ｐゴシック", 14);
        break;
      case DEFAULT_GUI_FONT:
        // By the LOGFONT convention a negative height asks for the em height and a positive one
        // for the cell height, so the sign matters here.
        stock[index] = MakeStockFont("ＭＳ Ｐゴシック", -12);
        break;
      default:
        // The slot stays null, so an index in range but without an object fails the same way each
        // time.
        return nullptr;
    }
  }
  return stock[index];
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  // Only the three colour bytes are kept: 0x01123456 is stored as 0x123456.
  brush->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  // The DC serves only for this check and does not influence the bitmap, which is made from the
  // size alone. A null handle is accepted, but a non-null one must name a DC.
  if (dc && !FindDc(dc)) return nullptr;
  auto bitmap = MakeBitmap(width, height);
  return bitmap ? static_cast<HBITMAP>(AddObject(std::move(bitmap))) : nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* o = FindObject(handle);
  // DCs and icons share the handle table but are refused here, so this call cannot remove them.
  if (!o || o->kind == ObjectKind::Dc || o->kind == ObjectKind::Icon) return FALSE;
  // This test precedes the selection count, so deleting a stock object reports success even while
  // a DC has it selected.
  if (o->stock) return TRUE;
  // An object still selected into a DC must stay, since the DC refers to it by handle. The caller
  // has to select something else first and then delete again.
  if (o->selections > 0) return FALSE;
  RemoveObject(handle);
  return TRUE;
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  GdiObject* o = FindObject(handle);
  if (!o) return 0;
  // Shared by the cases below: a null buffer asks for the record's full size, whatever `size`
  // says. Otherwise the record is cut to the buffer, so a 24-byte record with a size of 10 copies
  // 10 bytes and returns 10.
  auto give = [&](const void* record, size_t recordSize) {
    if (!buffer) return static_cast<int>(recordSize);
    if (size <= 0) return 0;
    size_t n = std::min(recordSize, static_cast<size_t>(size));
    std::memcpy(buffer, record, n);
    return static_cast<int>(n);
  };
  switch (o->kind) {
    case ObjectKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      BITMAP record{};
      record.bmType = 0;
      record.bmWidth = b->pixels.width;
      record.bmHeight = b->pixels.height;
      record.bmWidthBytes = b->pixels.pitch;
      record.bmPlanes = 1;
      record.bmBitsPixel = 32;
      // This is the bitmap's own pixel pointer, not a copy, so writing through it changes the
      // bitmap and it must not be used once the bitmap is gone.
      record.bmBits = b->pixels.bits;
      return give(&record, sizeof record);
    }
    case ObjectKind::Font:
      return give(&static_cast<FontObject*>(o)->logFont, sizeof(LOGFONTA));
    case ObjectKind::Brush: {
      auto* b = static_cast<BrushObject*>(o);
      LOGBRUSH record{b->style, b->color, static_cast<uintptr_t>(b->hatch)};
      return give(&record, sizeof record);
    }
    case ObjectKind::Pen: {
      auto* p = static_cast<PenObject*>(o);
      // LOGPEN holds the width in the x of a POINT; y is set to 0.
      LOGPEN record{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return give(&record, sizeof record);
    }
    default:
      // Object kinds without a record here, such as DCs, give 0 just like an unknown handle.
      return 0;
  }
}
