#include "draw/display.h"

#include "app/frame_wait.h"
#include "app/joystick.h"
#include "app/keyboard.h"
#include "app/layer_hooks.h"
#include "app/report.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "draw/bitmap_surface.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/library.h"
#include "draw/lookup_tables.h"
#include "draw/objects.h"
#include "draw/pixel_format.h"
#include "draw/present.h"
#include "draw/text.h"
#include "platform/com_release.h"
#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace ktDraw {

DisplayState Display;

namespace {

constexpr const char* kCaption = "ktDraw::Screen";

// For each device in the platform's order: keep the first whose driver
// reports 3D hardware and a 3D device surface.
BOOL EnumerateDevice(GUID* guid, LPSTR, LPSTR, LPVOID context) {
  auto* chosen = static_cast<IDirectDraw**>(context);
  Display.EnumeratedDevice = 0;
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(guid, &dd, nullptr) < 0) return DDENUMRET_OK;
  DDCAPS driver{}, emulation{};
  driver.dwSize = sizeof(DDCAPS);
  emulation.dwSize = sizeof(DDCAPS);
  dd->GetCaps(&driver, &emulation);
  if ((driver.dwCaps & DDCAPS_3D) && (driver.ddsCaps.dwCaps & DDSCAPS_3DDEVICE)) {
    *chosen = dd;
    Display.EnumeratedDevice = 1;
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
  return Display.DirectDraw->CreateSurface(&desc, out, nullptr);
}

// Creates a sprite (the Buffer or the Screen sprite) as draw object id.
bool MakeSprite(DrawObjectId id, DWORD caps, int32_t width, int32_t height) {
  DrawObject& slot = Objects.DrawObjectTable[id];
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
  if (!Display.BackBuffer || Display.BackBuffer->GetDC(&dc) != DD_OK) return nullptr;
  return dc;
}

HRESULT ReleaseBackBufferDc(HDC dc) { return Display.BackBuffer ? Display.BackBuffer->ReleaseDC(dc) : E_FAIL; }

}  // namespace

IDirectDraw* DirectDrawObject() { return Display.DirectDraw; }
IDirectDrawSurface* PrimarySurface() { return Display.PrimarySurface; }
IDirectDrawSurface* BackBuffer() { return Display.BackBuffer; }
IDirectDrawClipper* Clipper() { return Display.Clipper; }
bool HasDirectDraw() { return Display.DirectDraw != nullptr; }
SIZE DisplaySize() { return SIZE{Display.DisplayWidth, Display.DisplayHeight}; }

void FlipToGDISurface() {
  if (Display.DirectDraw) Display.DirectDraw->FlipToGDISurface();
}

void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Clip.ClipRect[0] = left;
  Clip.ClipRect[1] = top;
  Clip.ClipRect[2] = right;
  Clip.ClipRect[3] = bottom;
}

int GetColorDepth() { return ktSystem::WindowColorDepth(); }

int Screen(int32_t width, int32_t height, int32_t placement) {
  // From here the shell's steps reach this display and the layers it starts.
  RegisterWithShell();

  // The display size (the shell's default for -1) and the clip.
  if (width == -1) {
    width = Shell.DefaultDisplaySize.cx;
    height = Shell.DefaultDisplaySize.cy;
  }
  Display.DisplayWidth = width;
  Display.DisplayHeight = height;
  SetClip(0, 0, width, height);

  // The first device with 3D hardware, else the default device.
  DirectDrawEnumerateA(EnumerateDevice, &Display.DirectDraw);
  if (!Display.DirectDraw && DirectDrawCreate(nullptr, &Display.DirectDraw, nullptr) != DD_OK) {
    Display.DirectDraw = nullptr;
    return ReportError(kCaption, "DirectDrawが使用できません", 0);
  }

  // Where the surfaces live, and the cooperative level.
  const DWORD memory = (placement == 1 || placement == 3) ? 0 : DDSCAPS_SYSTEMMEMORY;
  const DWORD level = Shell.FullScreen == 1 ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL;
  if (Display.DirectDraw->SetCooperativeLevel(Shell.MainWindow, level) != DD_OK)
    return ReportError(kCaption, "フルスクリーン化できません", 0);

  // Full-screen display mode, 24 bits when 32 are refused.
  if (Shell.FullScreen == 1) {
    if (Display.DirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                           static_cast<DWORD>(ktSystem::Utilities.FullScreenDepth)) != DD_OK) {
      if (ktSystem::Utilities.FullScreenDepth != 32) return ReportError(kCaption, "解像度が変更できません", 0);
      ktSystem::Utilities.FullScreenDepth = 24;
      if (Display.DirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 24) != DD_OK)
        return ReportError(kCaption, "解像度が変更できません", 0);
    }
  }

  // The primary surface and the back buffer.
  if (MakeSurface(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | memory, 0, 0, &Display.PrimarySurface) != DD_OK)
    return ReportError(kCaption, "表画面が生成できません", 0);
  if (MakeSurface(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN | memory, width, height,
                  &Display.BackBuffer) != DD_OK)
    return ReportError(kCaption, "裏画面が生成できません", 0);

  // Windowed: the clipper on the main window and the primary.
  if (Shell.FullScreen != 1) {
    if (Display.DirectDraw->CreateClipper(0, &Display.Clipper, nullptr) != DD_OK) {
      Display.Clipper = nullptr;
      return ReportError(kCaption, "クリップが生成できません", 0);
    }
    if (Display.Clipper->SetHWnd(0, Shell.MainWindow) != DD_OK)
      return ReportError(kCaption, "クリップにウィンドウハンドルを設定できません", 0);
    if (Display.PrimarySurface->SetClipper(Display.Clipper) != DD_OK)
      return ReportError(kCaption, "表画面をクリップできません", 0);
  }

  // The Buffer and Screen sprites, draw objects 0 and 1.
  const DWORD spriteCaps = placement == 3 ? (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
                                          : (DDSCAPS_OFFSCREENPLAIN | memory);
  if (!MakeSprite(0, spriteCaps, width, height)) return ReportError(kCaption, "Bufferスプライトが生成できません", 0);
  if (!MakeSprite(1, spriteCaps, width, height)) return ReportError(kCaption, "Screenスプライトが生成できません", 0);

  // Capabilities: the driver's record for an enumerated device, the
  // emulation layer's otherwise.
  DDCAPS driver{}, emulation{};
  driver.dwSize = sizeof(DDCAPS);
  emulation.dwSize = sizeof(DDCAPS);
  Display.DirectDraw->GetCaps(&driver, &emulation);
  Display.StretchCapable =
      (((Display.EnumeratedDevice == 1 ? driver : emulation).dwCaps & DDCAPS_BLTSTRETCH) != 0) ? 1 : 0;

  // The back buffer's pixel layout, for the software routines.
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(DDPIXELFORMAT);
  if (Display.BackBuffer->GetPixelFormat(&format) != DD_OK)
    return ReportError(kCaption, "ピクセル情報が取得できません", 0);
  Display.PixelFormat = DescribePixelFormat(format);

  // The sine table, and the 16-bit tables on a 16-bit display.
  BuildSineTable();
  if (GetColorDepth() == 16) BuildSixteenBitTables(Display.PixelFormat);

  // The loadable slots start empty.
  for (DrawObjectId id = 2; id < kDrawObjects; ++id) ClearSlot(id);

  // The destination and source of the copy to the window; no scroll view.
  Shell.ClientScreenRect =
      RECT{Shell.ClientOrigin.x, Shell.ClientOrigin.y, Shell.ClientOrigin.x + width, Shell.ClientOrigin.y + height};
  Presentation.PresentSource = RECT{0, 0, width, height};
  ClipScroll.ScrollImageObject = 0;
  ClipScroll.ScrollTileObject = 0;

  // The other layers start once the display stands.
  ktSound::Init();
  ktSound::ResetSlots();
  ktMusic::Init();
  ktSystem::Reset();
  SetBackBufferDcSource(AcquireBackBufferDc, ReleaseBackBufferDc);
  AllocateFontRecord();
  ktSystem::JoyInit();
  if (Shell.CursorConfinement) ktSystem::ConfineCursorToWindow();
  return 1;
}

void CloseScreen() {
  ReleaseDisplay();
  if (Shell.FullScreen == 1 || Shell.MinimiseOnClose) CloseWindow(Shell.MainWindow);
}

void ReleaseDisplay() {
  if (Display.DirectDraw) {
    for (DrawObjectId id = 0; id < kDrawObjects; ++id) {
      if (Objects.DrawObjectTable[id].surface) Objects.DrawObjectTable[id].surface->Release();
      ClearSlot(id);
    }
    platform::ReleaseAndClear(Display.Clipper);
    platform::ReleaseAndClear(Display.PrimarySurface);
    if (Display.BackBuffer && Display.BufferDC) {
      Display.BackBuffer->ReleaseDC(Display.BufferDC);
      Display.BufferDC = nullptr;
    }
    platform::ReleaseAndClear(Display.BackBuffer);
    if (Shell.FullScreen == 1) {
      Display.DirectDraw->RestoreDisplayMode();
      Display.DirectDraw->SetCooperativeLevel(Shell.MainWindow, DDSCL_NORMAL);
    }
    platform::ReleaseAndClear(Display.DirectDraw);
  }
}

HRESULT GetBufferDC() {
  if (!Display.BackBuffer) return DDERR_GENERIC;
  return Display.BackBuffer->GetDC(&Display.BufferDC);
}

HRESULT ReleaseBufferDC() {
  if (!Display.BackBuffer) return DDERR_GENERIC;
  HRESULT hr = Display.BackBuffer->ReleaseDC(Display.BufferDC);
  if (hr == DD_OK) Display.BufferDC = nullptr;
  return hr;
}

}  // namespace ktDraw
