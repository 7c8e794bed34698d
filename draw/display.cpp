#include "draw/display.h"

#include "app/frame_wait.h"
#include "app/joystick.h"
#include "app/keyboard.h"
#include "app/report.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "draw/bitmap_surface.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "platform/gdi/gdi.h"
#include "draw/lookup_tables.h"
#include "draw/objects.h"
#include "draw/pixel_format.h"
#include "draw/text.h"
#include "platform/ddraw/ddraw.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace ktDraw {

int32_t DisplayWidth = 0;
int32_t DisplayHeight = 0;
int32_t EnumeratedDevice = 0;
int32_t StretchCapable = 0;
RECT PresentSource{0, 0, 0, 0};
HDC BufferDC = nullptr;

namespace {

IDirectDraw* g_directDraw = nullptr;
IDirectDrawSurface* g_primary = nullptr;
IDirectDrawSurface* g_backBuffer = nullptr;
IDirectDrawClipper* g_clipper = nullptr;

constexpr const char* kCaption = "ktDraw::Screen";

// For each device in the platform's order: keep the first whose driver
// reports 3D hardware and a 3D device surface.
BOOL EnumerateDevice(GUID* guid, LPSTR, LPSTR, LPVOID context) {
  auto* chosen = static_cast<IDirectDraw**>(context);
  EnumeratedDevice = 0;
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(guid, &dd, nullptr) < 0) return DDENUMRET_OK;
  DDCAPS driver{}, emulation{};
  driver.dwSize = sizeof(DDCAPS);
  emulation.dwSize = sizeof(DDCAPS);
  dd->GetCaps(&driver, &emulation);
  if ((driver.dwCaps & DDCAPS_3D) && (driver.ddsCaps.dwCaps & DDSCAPS_3DDEVICE)) {
    *chosen = dd;
    EnumeratedDevice = 1;
    return DDENUMRET_CANCEL;
  }
  *chosen = nullptr;
  dd->Release();
  return DDENUMRET_OK;
}

HRESULT MakeSurface(DWORD flags, DWORD caps, int32_t width, int32_t height, IDirectDrawSurface** out) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  return g_directDraw->CreateSurface(&desc, out, nullptr);
}

// Creates a sprite (the Buffer or the Screen sprite) as draw object id.
bool MakeSprite(DrawObjectId id, DWORD caps, int32_t width, int32_t height) {
  DrawObject& slot = DrawObjectTable[id];
  if (MakeSurface(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, caps, width, height, &slot.surface) != DD_OK) return false;
  SetSurfaceColorKey(slot.surface, 0);
  slot.keyColor = 0;
  slot.width = static_cast<uint16_t>(width);
  slot.height = static_cast<uint16_t>(height);
  return true;
}

// The text pass's drawing context is the back buffer's.
HDC AcquireBackBufferDc() {
  HDC dc = nullptr;
  if (!g_backBuffer || g_backBuffer->GetDC(&dc) != DD_OK) return nullptr;
  return dc;
}

HRESULT ReleaseBackBufferDc(HDC dc) { return g_backBuffer ? g_backBuffer->ReleaseDC(dc) : E_FAIL; }

}  // namespace

IDirectDraw* DirectDrawObject() { return g_directDraw; }
IDirectDrawSurface* PrimarySurface() { return g_primary; }
IDirectDrawSurface* BackBuffer() { return g_backBuffer; }
IDirectDrawClipper* Clipper() { return g_clipper; }
bool HasDirectDraw() { return g_directDraw != nullptr; }

void FlipToGDISurface() {
  if (g_directDraw) g_directDraw->FlipToGDISurface();
}

void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRect[0] = left;
  ClipRect[1] = top;
  ClipRect[2] = right;
  ClipRect[3] = bottom;
}

int GetColorDepth() {
  HDC dc = GetDC(MainWindow);
  int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(MainWindow, dc);
  return bits;
}

int Screen(int32_t width, int32_t height, int32_t placement) {
  // 1. Display size and clip.
  if (width == -1) {
    width = DefaultDisplaySize.cx;
    height = DefaultDisplaySize.cy;
  }
  DisplayWidth = width;
  DisplayHeight = height;
  SetClip(0, 0, width, height);

  // 2. The first device with 3D hardware, else the default device.
  DirectDrawEnumerateA(EnumerateDevice, &g_directDraw);
  if (!g_directDraw && DirectDrawCreate(nullptr, &g_directDraw, nullptr) != DD_OK) {
    g_directDraw = nullptr;
    return ReportError(kCaption, "DirectDrawが使用できません", 0);
  }

  // 3, 4. Memory placement and cooperative level.
  const DWORD memory = (placement == 1 || placement == 3) ? 0 : DDSCAPS_SYSTEMMEMORY;
  const DWORD level = FullScreen == 1 ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL;
  if (g_directDraw->SetCooperativeLevel(MainWindow, level) != DD_OK)
    return ReportError(kCaption, "フルスクリーン化できません", 0);

  // 5. Full-screen display mode, 24 bits when 32 are refused.
  if (FullScreen == 1) {
    if (g_directDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                     static_cast<DWORD>(ktSystem::FullScreenDepth)) != DD_OK) {
      if (ktSystem::FullScreenDepth != 32) return ReportError(kCaption, "解像度が変更できません", 0);
      ktSystem::FullScreenDepth = 24;
      if (g_directDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 24) != DD_OK)
        return ReportError(kCaption, "解像度が変更できません", 0);
    }
  }

  // 6, 7. Primary surface and back buffer.
  if (MakeSurface(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | memory, 0, 0, &g_primary) != DD_OK)
    return ReportError(kCaption, "表画面が生成できません", 0);
  if (MakeSurface(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN | memory, width, height,
                  &g_backBuffer) != DD_OK)
    return ReportError(kCaption, "裏画面が生成できません", 0);

  // 8. Windowed: the clipper on the main window and the primary.
  if (FullScreen != 1) {
    if (g_directDraw->CreateClipper(0, &g_clipper, nullptr) != DD_OK) {
      g_clipper = nullptr;
      return ReportError(kCaption, "クリップが生成できません", 0);
    }
    if (g_clipper->SetHWnd(0, MainWindow) != DD_OK)
      return ReportError(kCaption, "クリップにウィンドウハンドルを設定できません", 0);
    if (g_primary->SetClipper(g_clipper) != DD_OK) return ReportError(kCaption, "表画面をクリップできません", 0);
  }

  // 9-11. The Buffer and Screen sprites, draw objects 0 and 1.
  const DWORD spriteCaps = placement == 3 ? (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
                                          : (DDSCAPS_OFFSCREENPLAIN | memory);
  if (!MakeSprite(0, spriteCaps, width, height)) return ReportError(kCaption, "Bufferスプライトが生成できません", 0);
  if (!MakeSprite(1, spriteCaps, width, height)) return ReportError(kCaption, "Screenスプライトが生成できません", 0);

  // 12. Capabilities: the driver's record for an enumerated device, the
  // emulation layer's otherwise.
  DDCAPS driver{}, emulation{};
  driver.dwSize = sizeof(DDCAPS);
  emulation.dwSize = sizeof(DDCAPS);
  g_directDraw->GetCaps(&driver, &emulation);
  StretchCapable = (((EnumeratedDevice == 1 ? driver : emulation).dwCaps & DDCAPS_BLTSTRETCH) != 0) ? 1 : 0;

  // 13. Pixel format.
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(DDPIXELFORMAT);
  if (g_backBuffer->GetPixelFormat(&format) != DD_OK) return ReportError(kCaption, "ピクセル情報が取得できません", 0);
  PixelFormat = DescribePixelFormat(format);

  // 14, 15. Tables.
  BuildSineTable();
  if (GetColorDepth() == 16) BuildSixteenBitTables(PixelFormat);

  // 16. Empty the loadable slots.
  for (DrawObjectId id = 2; id < kDrawObjects; ++id) ClearSlot(id);

  // 17. Destination and source of the copy to the window; no scroll view.
  ClientScreenRect = RECT{ClientOrigin.x, ClientOrigin.y, ClientOrigin.x + width, ClientOrigin.y + height};
  PresentSource = RECT{0, 0, width, height};
  ScrollImageObject = 0;
  ScrollTileObject = 0;

  // 18. The other layers.
  ktSound::Init();
  ktSound::ResetSlots();
  ktMusic::Init();
  ktSystem::Reset();
  SetBackBufferDcSource(AcquireBackBufferDc, ReleaseBackBufferDc);
  AllocateFontRecord();
  ktSystem::JoyInit();
  if (CursorConfinement) ktSystem::ConfineCursorToWindow();
  return 1;
}

void CloseScreen() {
  if (g_directDraw) {
    for (DrawObjectId id = 0; id < kDrawObjects; ++id) {
      if (DrawObjectTable[id].surface) DrawObjectTable[id].surface->Release();
      ClearSlot(id);
    }
    if (g_clipper) {
      g_clipper->Release();
      g_clipper = nullptr;
    }
    if (g_primary) {
      g_primary->Release();
      g_primary = nullptr;
    }
    if (g_backBuffer) {
      if (BufferDC) {
        g_backBuffer->ReleaseDC(BufferDC);
        BufferDC = nullptr;
      }
      g_backBuffer->Release();
      g_backBuffer = nullptr;
    }
    if (FullScreen == 1) {
      g_directDraw->RestoreDisplayMode();
      g_directDraw->SetCooperativeLevel(MainWindow, DDSCL_NORMAL);
    }
    g_directDraw->Release();
    g_directDraw = nullptr;
  }
  if (FullScreen == 1 || MinimiseOnClose) CloseWindow(MainWindow);
}

HRESULT GetBufferDC() {
  if (!g_backBuffer) return DDERR_GENERIC;
  return g_backBuffer->GetDC(&BufferDC);
}

HRESULT ReleaseBufferDC() {
  if (!g_backBuffer) return DDERR_GENERIC;
  HRESULT hr = g_backBuffer->ReleaseDC(BufferDC);
  if (hr == DD_OK) BufferDC = nullptr;
  return hr;
}

}  // namespace ktDraw
