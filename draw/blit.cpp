/*
 * Draws on the back buffer or on a draw object's surface. Keyed and solid copies go through
 * ClippedCopy, which trims them to the shared ClipRect before BltFast; colour fills go through
 * Fill and skip that clipping. TintRect and InvertArea rework pixels already there, one under a
 * surface lock, the other through a GDI drawing context. A missing surface makes a call do nothing
 * or give a failure result.
 */
#include "draw/blit.h"

#include <algorithm>

#include "draw/display.h"
#include "platform/gdi/gdi.h"
#include "draw/objects.h"
#include "draw/pixel_format.h"
#include "draw/records.h"
#include "platform/ddraw/ddraw.h"

namespace ktDraw {

// Writable record behind the read-only Clip. It starts as an empty rectangle, so copies draw
// nothing until SetClip gives it a size.
ClipState ClipRecord;
const ClipState& Clip = ClipRecord;

namespace {

constexpr DWORD kKeyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
constexpr DWORD kSolid = DDBLTFAST_WAIT;

// Clips the copy against the ClipRect and hands it to BltFast. BltFast itself
// refuses any rectangle outside either surface, so a ClipRect reaching past
// the destination only loses those copies.
void ClippedCopy(IDirectDrawSurface* target, int32_t x, int32_t y, DrawObjectId id, int32_t l, int32_t t, int32_t r,
                 int32_t b, DWORD flags) {
  IDirectDrawSurface* source = ObjectSurface(id);
  if (!target || !source) return;
  CopyArea a{};
  if (!ClipCopy(x, y, l, t, r, b, a)) return;
  RECT rect{a.left, a.top, a.right, a.bottom};
  // BltFast cannot work with a DirectDraw clipper on the destination, so the edges are cut
  // beforehand. A negative a.x, possible when the ClipRect itself starts below 0, becomes a huge
  // DWORD and is refused.
  HRESULT hr = target->BltFast(static_cast<DWORD>(a.x), static_cast<DWORD>(a.y), source, &rect, flags);
  if (hr == DDERR_SURFACELOST) RestoreObjects();
}

// The colour is a raw pixel value. With no clipper on the surface, Blt refuses a rectangle that
// reaches outside it instead of trimming it.
HRESULT Fill(IDirectDrawSurface* surface, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color) {
  if (!surface) return DDERR_GENERIC;
  DDBLTFX fx{};
  fx.dwSize = sizeof(DDBLTFX);
  fx.dwFillColor = color;
  RECT rect{l, t, r, b};
  return surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The one clipping of the copies, on 64-bit edges in place.
bool ClipEdges(const int32_t (&clip)[4], int64_t& x, int64_t& y, int64_t& left, int64_t& top, int64_t& right,
               int64_t& bottom) {
  const int64_t cl = clip[0], ct = clip[1], cr = clip[2], cb = clip[3];
  // With a clip of 0 to 640, a 100-wide copy from left 0 at x 600 gets right = 640 - 600 + 0 = 40;
  // at x -10 it gets left = 10 and x = 0. The left cut moves x and left equally, so x - left, and
  // with it the limit for right, stays the same.
  if (x + (right - left) > cr) right = cr - x + left;
  if (y + (bottom - top) > cb) bottom = cb - y + top;
  if (x < cl) {
    left += cl - x;
    x = cl;
  }
  if (y < ct) {
    top += ct - y;
    y = ct;
  }
  return right >= left && bottom >= top;
}

}  // namespace

// The arguments may be changed even when the result is false, whereas ClipCopy writes area only on
// success.
bool ClipToClipRect(int64_t& x, int64_t& y, int64_t& left, int64_t& top, int64_t& right, int64_t& bottom) {
  return ClipEdges(ClipRecord.ClipRect, x, y, left, top, right, bottom);
}

bool ClipCopy(int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b, CopyArea& area) {
  return ClipCopy(ClipRecord.ClipRect, x, y, l, t, r, b, area);
}

bool ClipCopy(const int32_t (&clip)[4], int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b,
              CopyArea& area) {
  // 64-bit edges: callers' coordinates may be anywhere in the 32-bit range.
  int64_t L = l, T = t, R = r, B = b, X = x, Y = y;
  if (!ClipEdges(clip, X, Y, L, T, R, B)) return false;
  if (L < INT32_MIN || T < INT32_MIN || R > INT32_MAX || B > INT32_MAX) return false;
  area = CopyArea{static_cast<int32_t>(X), static_cast<int32_t>(Y), static_cast<int32_t>(L),
                  static_cast<int32_t>(T), static_cast<int32_t>(R), static_cast<int32_t>(B)};
  return true;
}

void Put(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClippedCopy(BackBuffer(), x, y, id, left, top, right, bottom, kKeyed);
}

void PutSolid(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClippedCopy(BackBuffer(), x, y, id, left, top, right, bottom, kSolid);
}

// The ClipRect applies here too, not the destination's size: with a clip 640 wide, a 50-wide copy
// at x 80 onto a 100-wide object is dropped whole.
void PutOn(DrawObjectId destination, int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top,
           int32_t right, int32_t bottom) {
  ClippedCopy(ObjectSurface(destination), x, y, id, left, top, right, bottom, kKeyed);
}

void PutSolidOn(DrawObjectId destination, int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top,
                int32_t right, int32_t bottom) {
  ClippedCopy(ObjectSurface(destination), x, y, id, left, top, right, bottom, kSolid);
}

// No colour key is used, so every pixel is copied. A rectangle larger than the target object is
// refused whole.
void Capture(DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IDirectDrawSurface* target = ObjectSurface(id);
  IDirectDrawSurface* back = BackBuffer();
  if (!target || !back) return;
  RECT rect{left, top, right, bottom};
  if (target->BltFast(0, 0, back, &rect, DDBLTFAST_WAIT) == DDERR_SURFACELOST) RestoreObjects();
}

HRESULT ClearScreen() { return Fill(BackBuffer(), 0, 0, DisplayRecord.DisplayWidth, DisplayRecord.DisplayHeight, 0); }

void ClearObject(DrawObjectId id) {
  // The id indexes the table directly, so it is checked first; an empty slot's null surface is
  // caught by Fill.
  if (!ValidObjectId(id)) return;
  const DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
  Fill(slot.surface, 0, 0, slot.width, slot.height, 0);
}

void ClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Fill(BackBuffer(), left, top, right, bottom, 0);
}

// Right and bottom are exclusive, so the strips lie inside the rectangle: for 10, 10, 20, 20 the
// last ones are row 19 and column 19.
void ClearBorder(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IDirectDrawSurface* back = BackBuffer();
  Fill(back, left, top, right, top + 1, 0);
  Fill(back, left, bottom - 1, right, bottom, 0);
  Fill(back, left, top, left + 1, bottom, 0);
  Fill(back, right - 1, top, right, bottom, 0);
}

void WhiteScreen() {
  Fill(BackBuffer(), 0, 0, DisplayRecord.DisplayWidth, DisplayRecord.DisplayHeight, DisplayRecord.PixelFormat.fullMask);
}

void WhiteRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Fill(BackBuffer(), left, top, right, bottom, DisplayRecord.PixelFormat.fullMask);
}

void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color) {
  // Only the low 16 bits count as the raw pixel: 0x12345 fills with 0x2345.
  Fill(BackBuffer(), left, top, right, bottom, color & 0xFFFF);
}

int TintRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color) {
  IDirectDrawSurface* back = BackBuffer();
  if (!back) return 0;
  int32_t r = std::min(right, ClipRecord.ClipRect[2]), b = std::min(bottom, ClipRecord.ClipRect[3]);
  int32_t l = std::max(left, ClipRecord.ClipRect[0]), t = std::max(top, ClipRecord.ClipRect[1]);
  // A rectangle clipped away counts as success, since 0 is kept for a failed lock.
  if (r < l || b < t) return 1;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  // Kept inside the surface as well: the ClipRect is set without a check. The
  // pixels are 16-bit words, as many as a row of the surface holds.
  const int32_t wordsPerRow = desc.lPitch / 2;
  const int32_t rowWords = static_cast<int32_t>(desc.dwWidth * desc.ddpfPixelFormat.dwRGBBitCount / 16);
  // The pitch may include padding: at 16 bits, a width of 640 and a pitch of 1300 bytes give
  // min(650, 640) = 640 words.
  r = std::min(r, std::min(wordsPerRow, rowWords));
  b = std::min(b, static_cast<int32_t>(desc.dwHeight));
  l = std::max(l, 0);
  t = std::max(t, 0);
  const uint16_t half = static_cast<uint16_t>(DisplayRecord.PixelFormat.halfMask);
  // The shift pushes each channel's lowest bit into its neighbour, and the mask removes it. The
  // colour's half is the same for every pixel, so it is computed once.
  const uint16_t h = static_cast<uint16_t>(((color & 0xFFFF) >> 1) & half);
  auto* base = static_cast<uint8_t*>(desc.lpSurface);
  for (int32_t y = t; y < b; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(y) * desc.lPitch);
    // Two halves cannot carry into the next channel: 20 tinted with 10 gives 10 + 5 = 15, and 31
    // with 31 gives 30.
    for (int32_t x = l; x < r; ++x) row[x] = static_cast<uint16_t>(((row[x] >> 1) & half) + h);
  }
  // Every successful Lock must reach this call, or later blits to the back buffer fail.
  back->Unlock(nullptr);
  return 1;
}

HRESULT InvertArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IDirectDrawSurface* back = BackBuffer();
  if (!back) return DDERR_GENERIC;
  HDC dc = nullptr;
  if (HRESULT hr = back->GetDC(&dc); hr != DD_OK) return hr;
  RECT rect{left, top, right, bottom};
  InvertRect(dc, &rect);
  // The drawing context holds the surface until it is released, so this must follow every
  // successful GetDC.
  return back->ReleaseDC(dc);
}

}  // namespace ktDraw
