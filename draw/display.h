// ktDraw: display set-up and teardown.
#pragma once

#include <cstdint>

#include "draw/pixel_format.h"
#include "platform/win_types.h"

class IDirectDraw;
class IDirectDrawSurface;
class IDirectDrawClipper;

namespace ktDraw {

int Screen(int32_t width, int32_t height, int32_t placement);
void CloseScreen();
// CloseScreen without its last step: releases the objects, the surfaces, the
// clipper and the DirectDraw object (restoring the display mode when full
// screen), but never minimises the window.
void ReleaseDisplay();
void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
int GetColorDepth();
// The back buffer's GDI drawing context, held in Display.BufferDC.
HRESULT GetBufferDC();
HRESULT ReleaseBufferDC();

// The display's size as Screen set it (0 x 0 before).
SIZE DisplaySize();

// True while the DirectDraw object exists (from Screen to CloseScreen).
bool HasDirectDraw();
// IDirectDraw::FlipToGDISurface on the display's object, when it exists.
void FlipToGDISurface();

// The display's record.
struct DisplayState {
  IDirectDraw* DirectDraw = nullptr;
  IDirectDrawSurface* PrimarySurface = nullptr;
  IDirectDrawSurface* BackBuffer = nullptr;
  IDirectDrawClipper* Clipper = nullptr;
  int32_t DisplayWidth = 0;
  int32_t DisplayHeight = 0;
  int32_t EnumeratedDevice = 0;  // 1 when the device came from the enumeration
  int32_t StretchCapable = 0;    // 1 when the blitter can stretch
  PixelFormatInfo PixelFormat;   // the back buffer's RGB layout
  HDC BufferDC = nullptr;
};
extern const DisplayState& Display;

// The display's objects (null before Screen and after CloseScreen).
IDirectDraw* DirectDrawObject();
IDirectDrawSurface* PrimarySurface();
IDirectDrawSurface* BackBuffer();
IDirectDrawClipper* Clipper();

}  // namespace ktDraw
