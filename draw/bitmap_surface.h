// ktDraw: bitmaps onto surfaces and surfaces' transparent colours.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

class IDirectDraw;
class IDirectDrawSurface;

namespace ktDraw {

// Colour -1 (CLR_INVALID) asks for the surface's own top-left pixel.
constexpr COLORREF PixelKey = 0xFFFFFFFFu;

// Copies the part (x, y, width, height) of a GDI bitmap, stretched, onto the
// whole surface; width or height 0 stands for the bitmap's full size. Gives 0,
// E_FAIL for a null surface or bitmap, or the failing GetDC result.
HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int32_t x, int32_t y, int32_t width,
                            int32_t height);
// The raw pixel value the colour gets on this surface (GDI draws it at (0, 0)
// and the pixel is put back), or 0xFFFFFFFF when the surface cannot be locked.
uint32_t MatchColor(IDirectDrawSurface* surface, COLORREF color);
// Sets the surface's source colour key to MatchColor(surface, color).
HRESULT SetSurfaceColorKey(IDirectDrawSurface* surface, COLORREF color);
// A new surface holding the bitmap named `name` (a resource of the program
// first, then a file path), or null. placement 2 lets DirectDraw choose the
// memory, anything else asks for system memory.
IDirectDrawSurface* LoadBitmapSurface(IDirectDraw* directDraw, const char* name, uint16_t& width, uint16_t& height,
                                      int32_t placement);

}  // namespace ktDraw
