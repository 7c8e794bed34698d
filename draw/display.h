// ktDraw: display set-up and teardown.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

class IDirectDraw;
class IDirectDrawSurface;
class IDirectDrawClipper;

namespace ktDraw {

int Screen(int32_t width, int32_t height, int32_t placement);
void CloseScreen();
void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
int GetColorDepth();
// The back buffer's GDI drawing context, held in a module variable.
HRESULT GetBufferDC();
HRESULT ReleaseBufferDC();
extern HDC BufferDC;

// True while the DirectDraw object exists (from Screen to CloseScreen).
bool HasDirectDraw();
// IDirectDraw::FlipToGDISurface on the display's object, when it exists.
void FlipToGDISurface();

extern int32_t DisplayWidth;
extern int32_t DisplayHeight;
extern int32_t EnumeratedDevice;  // 1 when the device came from the enumeration
extern int32_t StretchCapable;    // 1 when the blitter can stretch

// The display's objects (null before Screen and after CloseScreen).
IDirectDraw* DirectDrawObject();
IDirectDrawSurface* PrimarySurface();
IDirectDrawSurface* BackBuffer();
IDirectDrawClipper* Clipper();
// The source rectangle of the copy to the window.
extern RECT PresentSource;

}  // namespace ktDraw
