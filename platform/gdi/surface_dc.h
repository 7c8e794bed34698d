// Device contexts on pixel memory that the stand-in's other services own:
// DirectDraw surfaces (IDirectDrawSurface::GetDC / ReleaseDC) and the pixels
// of windows that draw through GDI (dialogs).
#pragma once

#include "platform/pixel_buffer.h"
#include "platform/win_types.h"

namespace platform {

// A DC drawing into `pixels` (16-, 24- or 32-bit layouts). The memory must
// stay valid until DeleteSurfaceDC. Fresh state: black text, white opaque
// background, the system font. Null for an unusable buffer.
HDC CreateSurfaceDC(const PixelBuffer& pixels);
// FALSE when `dc` is not a surface DC.
BOOL DeleteSurfaceDC(HDC dc);

// Gives `window` pixels that its GetDC contexts draw into (replacing earlier
// ones); they must stay valid until detached. Without attached pixels a
// window DC draws nothing.
void AttachWindowPixels(HWND window, const PixelBuffer& pixels);
void DetachWindowPixels(HWND window);

}  // namespace platform
