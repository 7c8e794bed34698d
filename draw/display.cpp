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
#include "draw/records.h"
#include "draw/text.h"
#include "platform/com_release.h"
#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace ktDraw {

DisplayState DisplayRecord;
const DisplayState& Display = DisplayRecord;

namespace {

constexpr const char* kCaption = "ktDraw::Screen";

// For each device in the platform's order: keep the first whose driver
// reports 3D hardware and a 3D device surface.
BOOL EnumerateDevice(GUID* guid, LPSTR, LPSTR, LPVOID context) {
  auto* chosen = static_cast<IDirectDraw**>(context);
  DisplayRecord.EnumeratedDevice = 0;
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(guid, &dd, nullptr) < 0) return DDENUMRET_OK;
  DDCAPS driver{}, emulation{};
  driver.dwSize = sizeof(DDCAPS);
  emulation.dwSize = sizeof(DDCAPS);
  dd->GetCaps(&driver, &emulation);
  if ((driver.dwCaps & DDCAPS_3D) && (driver.ddsCaps.dwCaps & DDSCAPS_3DDEVICE)) {
    *chosen = dd;
    DisplayRecord.EnumeratedDevice = 1;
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
  return DisplayRecord.DirectDraw->CreateSurface(&desc, out, nullptr);
}

// Creates a sprite (the Buffer or the Screen sprite) as draw object id.
bool MakeSprite(DrawObjectId id, DWORD caps, int32_t width, int32_t height) {
  DrawObject& slot = ObjectsRecord.DrawObjectTable[id];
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
  if (!DisplayRecord.BackBuffer || DisplayRecord.BackBuffer->GetDC(&dc) != DD_OK) return nullptr;
  return dc;
}

HRESULT ReleaseBackBufferDc(HDC dc) { return DisplayRecord.BackBuffer ? DisplayRecord.BackBuffer->ReleaseDC(dc) : E_FAIL; }

}  // namespace

IDirectDraw* DirectDrawObject() { return DisplayRecord.DirectDraw; }
IDirectDrawSurface* PrimarySurface() { return DisplayRecord.PrimarySurface; }
IDirectDrawSurface* BackBuffer() { return DisplayRecord.BackBuffer; }
IDirectDrawClipper* Clipper() { return DisplayRecord.Clipper; }
bool HasDirectDraw() { return DisplayRecord.DirectDraw != nullptr; }
SIZE DisplaySize() { return SIZE{DisplayRecord.DisplayWidth, DisplayRecord.DisplayHeight}; }

void FlipToGDISurface() {
  if (DisplayRecord.DirectDraw) DisplayRecord.DirectDraw->FlipToGDISurface();
}

void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ClipRecord.ClipRect[0] = left;
  ClipRecord.ClipRect[1] = top;
  ClipRecord.ClipRect[2] = right;
  ClipRecord.ClipRect[3] = bottom;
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
  DisplayRecord.DisplayWidth = width;
  DisplayRecord.DisplayHeight = height;
  SetClip(0, 0, width, height);

  // The first device with 3D hardware, else the default device.
  DirectDrawEnumerateA(EnumerateDevice, &DisplayRecord.DirectDraw);
  if (!DisplayRecord.DirectDraw && DirectDrawCreate(nullptr, &DisplayRecord.DirectDraw, nullptr) != DD_OK) {
    DisplayRecord.DirectDraw = nullptr;
    return ReportError(kCaption, "DirectDrawが使用できません", 0);
  }

  // Where the surfaces live, and the cooperative level.
  const DWORD memory = (placement == 1 || placement == 3) ? 0 : DDSCAPS_SYSTEMMEMORY;
  const DWORD level = Shell.FullScreen == 1 ? (DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE) : DDSCL_NORMAL;
  if (DisplayRecord.DirectDraw->SetCooperativeLevel(Shell.MainWindow, level) != DD_OK)
    return ReportError(kCaption, "フルスクリーン化できません", 0);

  // Full-screen display mode, 24 bits when 32 are refused.
  if (Shell.FullScreen == 1) {
    if (DisplayRecord.DirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                           static_cast<DWORD>(ktSystem::Utilities.FullScreenDepth)) != DD_OK) {
      if (ktSystem::Utilities.FullScreenDepth != 32) return ReportError(kCaption, "解像度が変更できません", 0);
      ktSystem::SetFullScreenDepth(24);
      if (DisplayRecord.DirectDraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 24) != DD_OK)
        return ReportError(kCaption, "解像度が変更できません", 0);
    }
  }

  // The primary surface and the back buffer.
  if (MakeSurface(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | memory, 0, 0, &DisplayRecord.PrimarySurface) != DD_OK)
    return ReportError(kCaption, "表画面が生成できません", 0);
  if (MakeSurface(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN | memory, width, height,
                  &DisplayRecord.BackBuffer) != DD_OK)
    return ReportError(kCaption, "裏画面が生成できません", 0);

  // Windowed: the clipper on the main window and the primary.
  if (Shell.FullScreen != 1) {
    if (DisplayRecord.DirectDraw->CreateClipper(0, &DisplayRecord.Clipper, nullptr) != DD_OK) {
      DisplayRecord.Clipper = nullptr;
      return ReportError(kCaption, "クリップが生成できません", 0);
    }
    if (DisplayRecord.Clipper->SetHWnd(0, Shell.MainWindow) != DD_OK)
      return ReportError(kCaption, "クリップにウィンドウハンドルを設定できません", 0);
    if (DisplayRecord.PrimarySurface->SetClipper(DisplayRecord.Clipper) != DD_OK)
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
  DisplayRecord.DirectDraw->GetCaps(&driver, &emulation);
  DisplayRecord.StretchCapable =
      (((DisplayRecord.EnumeratedDevice == 1 ? driver : emulation).dwCaps & DDCAPS_BLTSTRETCH) != 0) ? 1 : 0;

  // The back buffer's pixel layout, for the software routines.
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(DDPIXELFORMAT);
  if (DisplayRecord.BackBuffer->GetPixelFormat(&format) != DD_OK)
    return ReportError(kCaption, "ピクセル情報が取得できません", 0);
  DisplayRecord.PixelFormat = DescribePixelFormat(format);

  // The sine table, and the 16-bit tables on a 16-bit display.
  BuildSineTable();
  if (GetColorDepth() == 16) BuildSixteenBitTables(DisplayRecord.PixelFormat);

  // The loadable slots start empty.
  for (DrawObjectId id = 2; id < kDrawObjects; ++id) ClearSlot(id);

  // The destination and source of the copy to the window; no scroll view.
  ktSystem::PlaceClientScreenRect(width, height);
  PresentationRecord.PresentSource = RECT{0, 0, width, height};
  ClipScrollRecord.ScrollImageObject = 0;
  ClipScrollRecord.ScrollTileObject = 0;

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
  if (DisplayRecord.DirectDraw) {
    for (DrawObjectId id = 0; id < kDrawObjects; ++id) {
      if (ObjectsRecord.DrawObjectTable[id].surface) ObjectsRecord.DrawObjectTable[id].surface->Release();
      ClearSlot(id);
    }
    platform::ReleaseAndClear(DisplayRecord.Clipper);
    platform::ReleaseAndClear(DisplayRecord.PrimarySurface);
    if (DisplayRecord.BackBuffer && DisplayRecord.BufferDC) {
      DisplayRecord.BackBuffer->ReleaseDC(DisplayRecord.BufferDC);
      DisplayRecord.BufferDC = nullptr;
    }
    platform::ReleaseAndClear(DisplayRecord.BackBuffer);
    if (Shell.FullScreen == 1) {
      DisplayRecord.DirectDraw->RestoreDisplayMode();
      DisplayRecord.DirectDraw->SetCooperativeLevel(Shell.MainWindow, DDSCL_NORMAL);
    }
    platform::ReleaseAndClear(DisplayRecord.DirectDraw);
  }
}

HRESULT GetBufferDC() {
  if (!DisplayRecord.BackBuffer) return DDERR_GENERIC;
  return DisplayRecord.BackBuffer->GetDC(&DisplayRecord.BufferDC);
}

HRESULT ReleaseBufferDC() {
  if (!DisplayRecord.BackBuffer) return DDERR_GENERIC;
  HRESULT hr = DisplayRecord.BackBuffer->ReleaseDC(DisplayRecord.BufferDC);
  if (hr == DD_OK) DisplayRecord.BufferDC = nullptr;
  return hr;
}

}  // namespace ktDraw
