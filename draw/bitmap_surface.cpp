/*
 * Moves GDI bitmaps onto DirectDraw surfaces and turns colours into raw pixel values for colour
 * keys, leaving scaling and colour conversion to GDI through a DC borrowed from the surface.
 * LoadBitmapSurface creates a surface of the bitmap's size and fills it through
 * CopyBitmapToSurface; SetSurfaceColorKey takes its key from MatchColor. MatchColor releases the
 * DC before it locks the surface, and unlocks before it asks for a DC again.
 */
#include "draw/bitmap_surface.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/ddraw/ddraw.h"
#include "platform/window.h"

namespace ktDraw {

HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
  if (!bitmap || !surface) return E_FAIL;
  surface->Restore();
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, bitmap);
  BITMAP info{};
  GetObjectA(bitmap, sizeof(info), &info);
  if (width == 0) width = info.bmWidth;
  if (height == 0) height = info.bmHeight;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  surface->GetSurfaceDesc(&desc);
  HDC target = nullptr;
  HRESULT hr = surface->GetDC(&target);
  if (hr == DD_OK) {
    StretchBlt(target, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), memory, x, y, width,
               height, SRCCOPY);
    surface->ReleaseDC(target);
  }
  // The bitmap is still selected into this DC, and GDI refuses to delete a selected bitmap, so the
  // DC must go before the caller frees it.
  DeleteDC(memory);
  return hr;
}

uint32_t MatchColor(IDirectDrawSurface* surface, COLORREF color) {
  uint32_t result = 0xFFFFFFFFu;
  if (!surface) return result;
  COLORREF remembered = 0;
  bool haveRemembered = false;
  HDC dc = nullptr;
  // With PixelKey, or when GetDC fails, nothing is drawn and the lock below reads the pixel
  // already there.
  if (color != PixelKey && surface->GetDC(&dc) == DD_OK) {
    remembered = GetPixel(dc, 0, 0);
    haveRemembered = true;
    SetPixel(dc, 0, 0, color);
    surface->ReleaseDC(dc);
  }
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  HRESULT hr;
  // Lock gives this result while a blit is still pending, so retry until it succeeds or fails
  // otherwise.
  while ((hr = surface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
  }
  if (hr == DD_OK) {
    uint32_t word = 0;
    // The first pixel's bytes only: a 16- or 24-bit surface one pixel wide
    // has nothing of its own after them.
    const uint32_t bits = desc.ddpfPixelFormat.dwRGBBitCount;
    std::memcpy(&word, desc.lpSurface, bits >= 32 ? 4 : (bits + 7) / 8);
    // At 15 bits two bytes are copied and the mask 0x7FFF drops the spare top bit; 32 bits skip
    // this, as shifting by 32 is undefined.
    if (bits < 32) word &= (uint32_t{1} << bits) - 1;
    result = word;
    surface->Unlock(nullptr);
  }
  if (haveRemembered && surface->GetDC(&dc) == DD_OK) {
    SetPixel(dc, 0, 0, remembered);
    surface->ReleaseDC(dc);
  }
  return result;
}

HRESULT SetSurfaceColorKey(IDirectDrawSurface* surface, COLORREF color) {
  if (!surface) return DDERR_INVALIDPARAMS;
  uint32_t key = MatchColor(surface, color);
  // Low and high ends are equal, so exactly one pixel value is transparent.
  DDCOLORKEY ck{key, key};
  return surface->SetColorKey(DDCKEY_SRCBLT, &ck);
}

IDirectDrawSurface* LoadBitmapSurface(IDirectDraw* directDraw, const char* name, uint16_t& width, uint16_t& height,
                                      int32_t placement) {
  if (!name) return nullptr;
  HANDLE image = LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) image = LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE);
  if (!image) return nullptr;
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  BITMAP info{};
  GetObjectA(bitmap, sizeof(info), &info);
  width = static_cast<uint16_t>(info.bmWidth);
  height = static_cast<uint16_t>(info.bmHeight);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (placement == 2 ? 0 : DDSCAPS_SYSTEMMEMORY);
  desc.dwWidth = width;
  desc.dwHeight = height;
  IDirectDrawSurface* surface = nullptr;
  // On failure the bitmap is freed here, but width and height already hold its size.
  if (!directDraw || directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK) {
    DeleteObject(bitmap);
    return nullptr;
  }
  CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
  DeleteObject(bitmap);
  return surface;
}

}  // namespace ktDraw
