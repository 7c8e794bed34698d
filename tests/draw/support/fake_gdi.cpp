/*
 * Implements the handful of GDI calls the drawing code needs, working in plain memory. Handles are
 * pointers to Bitmap and DC records, and sets of the live ones let calls turn away an unknown or
 * deleted context before using it. A surface context writes straight into a surface's pixel memory
 * in that surface's layout, while a memory context works on the bitmap selected into it.
 * StretchBlt, GetPixel and SetPixel go through Read and Write, which hide that difference. The
 * sizes of the sets tell tests whether bitmaps or contexts were left undeleted.
 */
#include "tests/draw/support/fake_gdi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "draw/gdi_calls.h"
#include "platform/ddraw/blitter.h"
#include "platform/host/host.h"
#include "platform/pixel_buffer.h"

namespace {

// Pixels are COLORREF whatever the source, in rows of width entries; conversion to a display
// format happens when they are written to a surface.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;  // top-down
};

// With surface set, buffer is used and selected is ignored; otherwise selected is the target and
// is null until SelectObject. The context doesn't own the bitmap, so deleting one leaves the other
// alive.
struct DC {
  bool surface = false;
  platform::PixelBuffer buffer;
  Bitmap* selected = nullptr;
};

// A function-local static is built on first use, so registering a bitmap doesn't depend on the
// order in which source files are initialised.
std::map<std::string, Bitmap>& Resources() {
  static std::map<std::string, Bitmap> r;
  return r;
}
std::set<Bitmap*>& Bitmaps() {
  static std::set<Bitmap*> b;
  return b;
}
std::set<DC*>& DCs() {
  static std::set<DC*> d;
  return d;
}
// Its address alone matters, as the screen's handle. It is never put in DCs(), so pixel calls on
// it are refused.
int g_screenDc = 0;

int Bits(uint32_t mask) {
  int n = 0;
  // Each round clears the lowest set bit, so 0x07E0 takes six rounds.
  for (; mask; mask &= mask - 1) ++n;
  return n;
}
int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}
// Drops the low bits of each 8-bit component to fit its mask: in 5-6-5, red 255 >> 3 = 31, and 31
// << 11 = 0xF800. Masks must be at most 8 bits wide or the right shift turns negative.
uint32_t ToRaw(const platform::PixelLayout& l, COLORREF c) {
  auto put = [](uint32_t v8, uint32_t mask) { return ((v8 >> (8 - Bits(mask))) << Shift(mask)) & mask; };
  return put(GetRValue(c), l.redMask) | put(GetGValue(c), l.greenMask) | put(GetBValue(c), l.blueMask);
}
// Stretches each component back to 0 to 255, so a round trip isn't exact: red 128 is stored as 16
// in five bits and returns as 16 * 255 / 31 = 131. An empty mask yields 0 and avoids dividing by
// zero.
COLORREF FromRaw(const platform::PixelLayout& l, uint32_t v) {
  auto get = [&](uint32_t mask) {
    uint32_t levels = mask >> Shift(mask);
    return static_cast<BYTE>(levels ? ((v & mask) >> Shift(mask)) * 255 / levels : 0);
  };
  return RGB(get(l.redMask), get(l.greenMask), get(l.blueMask));
}

bool ReadBmp(const char* path, Bitmap& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  // 54 bytes are the two BMP headers together; checking this first keeps the fixed-offset reads
  // below in range.
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
  // The top byte is widened to unsigned before the shift, so a value of 128 or more doesn't run
  // into an int's sign bit.
  auto u32 = [&](size_t o) { return data[o] | data[o + 1] << 8 | data[o + 2] << 16 | uint32_t(data[o + 3]) << 24; };
  uint32_t offset = u32(10);
  int32_t w = static_cast<int32_t>(u32(18)), h = static_cast<int32_t>(u32(22));
  if (data[28] != 24 || w <= 0 || h == 0) return false;
  bool topDown = h < 0;
  if (topDown) h = -h;
  // BMP rows are padded to four bytes: 5 pixels take 15 bytes and a stride of 16.
  size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  if (offset + stride * h > data.size()) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // A positive height means the file stores the bottom row first, so y = 0 reads file row h - 1.
    // Each pixel is stored as blue, green, red.
    const uint8_t* row = data.data() + offset + stride * (topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) out.pixels[static_cast<size_t>(y) * w + x] = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return true;
}

// CLR_INVALID marks a point outside the target or a context with no bitmap; StretchBlt relies on
// it to skip such pixels.
COLORREF Read(DC* dc, int x, int y) {
  if (dc->surface) {
    const auto& b = dc->buffer;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return CLR_INVALID;
    int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
    return FromRaw(b.layout, platform::blit::LoadPixel(b.bits + y * b.pitch + x * bpp, bpp));
  }
  Bitmap* bm = dc->selected;
  if (!bm || x < 0 || y < 0 || x >= bm->width || y >= bm->height) return CLR_INVALID;
  return bm->pixels[static_cast<size_t>(y) * bm->width + x];
}

void Write(DC* dc, int x, int y, COLORREF c) {
  if (dc->surface) {
    const auto& b = dc->buffer;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
    platform::blit::StorePixel(b.bits + y * b.pitch + x * bpp, bpp, ToRaw(b.layout, c));
    return;
  }
  Bitmap* bm = dc->selected;
  if (!bm || x < 0 || y < 0 || x >= bm->width || y >= bm->height) return;
  bm->pixels[static_cast<size_t>(y) * bm->width + x] = c;
}

}  // namespace

namespace fakegdi {
// Calls color row by row from the top. Using a name again replaces the resource, but bitmaps
// already loaded from it are copies and keep their pixels.
void AddResourceBitmap(const std::string& name, int width, int height, std::function<COLORREF(int, int)> color) {
  Bitmap b;
  b.width = width;
  b.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.pixels.push_back(color(x, y));
  Resources()[name] = std::move(b);
}
int LiveBitmaps() { return static_cast<int>(Bitmaps().size()); }
int LiveDCs() { return static_cast<int>(DCs().size()); }
}  // namespace fakegdi

namespace platform {
HDC CreateSurfaceDC(const PixelBuffer& buffer) {
  auto* dc = new DC;
  dc->surface = true;
  // Only the description is copied; its bits pointer still leads to the surface, so that memory
  // must outlive the context.
  dc->buffer = buffer;
  DCs().insert(dc);
  return reinterpret_cast<HDC>(dc);
}
void DeleteSurfaceDC(HDC hdc) {
  auto* dc = reinterpret_cast<DC*>(hdc);
  if (DCs().erase(dc)) delete dc;
}
}  // namespace platform

// Gives the caller a bitmap of its own, to be freed with DeleteObject. Integer resource ids are
// refused, a named resource needs a non-null instance, and the requested size is ignored.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT, int, int, UINT flags) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  Bitmap loaded;
  if (flags & LR_LOADFROMFILE) {
    if (!ReadBmp(name, loaded)) return nullptr;
  } else {
    auto it = Resources().find(name);
    if (!instance || it == Resources().end()) return nullptr;
    loaded = it->second;
  }
  auto* b = new Bitmap(std::move(loaded));
  Bitmaps().insert(b);
  return b;
}

int GetObjectA(HANDLE object, int size, LPVOID out) {
  auto* b = static_cast<Bitmap*>(object);
  if (!Bitmaps().count(b) || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP info{};
  info.bmWidth = b->width;
  info.bmHeight = b->height;
  info.bmPlanes = 1;
  info.bmBitsPixel = 32;
  info.bmWidthBytes = b->width * 4;
  std::memcpy(out, &info, sizeof info);
  return sizeof info;
}

HDC CreateCompatibleDC(HDC) {
  auto* dc = new DC;
  DCs().insert(dc);
  return reinterpret_cast<HDC>(dc);
}

// The first selection into a memory context returns null even though it worked, because nothing
// was selected before.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto* dc = reinterpret_cast<DC*>(hdc);
  if (!DCs().count(dc)) return nullptr;
  Bitmap* old = dc->selected;
  dc->selected = static_cast<Bitmap*>(object);
  return old;
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD) {
  auto* d = reinterpret_cast<DC*>(dest);
  auto* s = reinterpret_cast<DC*>(source);
  if (!DCs().count(d) || !DCs().count(s) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Picks the nearest source pixel by integer division: stretching 2 columns to 4 reads 0, 0,
      // 1, 1. The raster operation is ignored, so this is a plain copy.
      COLORREF c = Read(s, sx + i * sw / w, sy + j * sh / h);
      if (c != CLR_INVALID) Write(d, x + i, y + j, c);
    }
  return TRUE;
}

BOOL DeleteDC(HDC hdc) {
  auto* dc = reinterpret_cast<DC*>(hdc);
  if (!DCs().erase(dc)) return FALSE;
  delete dc;
  return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto* b = static_cast<Bitmap*>(object);
  if (!Bitmaps().erase(b)) return FALSE;
  delete b;
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto* dc = reinterpret_cast<DC*>(hdc);
  return DCs().count(dc) ? Read(dc, x, y) : CLR_INVALID;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto* dc = reinterpret_cast<DC*>(hdc);
  if (!DCs().count(dc)) return CLR_INVALID;
  Write(dc, x, y, color);
  // Reads the pixel back, so the result is the colour the surface could hold, or CLR_INVALID for a
  // point outside.
  return Read(dc, x, y);
}

// Works on raw pixels of surface contexts. The XOR touches just the colour masks, so spare bits
// such as the top one in 5-5-5 stay, and a second call restores the picture.
BOOL InvertRect(HDC hdc, const RECT* r) {
  auto* dc = reinterpret_cast<DC*>(hdc);
  if (!DCs().count(dc) || !dc->surface || !r) return FALSE;
  const auto& b = dc->buffer;
  int bpp = static_cast<int>(b.layout.bitsPerPixel / 8);
  uint32_t white = b.layout.redMask | b.layout.greenMask | b.layout.blueMask;
  for (int y = std::max<LONG>(r->top, 0); y < std::min<LONG>(r->bottom, b.height); ++y)
    for (int x = std::max<LONG>(r->left, 0); x < std::min<LONG>(r->right, b.width); ++x) {
      uint8_t* p = b.bits + y * b.pitch + x * bpp;
      platform::blit::StorePixel(p, bpp, platform::blit::LoadPixel(p, bpp) ^ white);
    }
  return TRUE;
}

HDC GetDC(HWND) { return reinterpret_cast<HDC>(&g_screenDc); }
int ReleaseDC(HWND, HDC) { return 1; }
// Answers one question, the bits per pixel of the screen handle from GetDC, taken from the host's
// current layout.
int GetDeviceCaps(HDC dc, int index) {
  if (dc != reinterpret_cast<HDC>(&g_screenDc) || index != BITSPIXEL) return 0;
  return static_cast<int>(host::Current().DisplayLayout().bitsPerPixel);
}
