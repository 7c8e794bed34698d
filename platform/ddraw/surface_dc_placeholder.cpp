// Placeholder until the stand-in's GDI lands: no device context on surfaces.
#include "platform/ddraw/ddraw.h"

namespace platform {
HDC CreateSurfaceDC(const PixelBuffer&) { return nullptr; }
void DeleteSurfaceDC(HDC) {}
}  // namespace platform
