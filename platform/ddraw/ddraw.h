// DirectDraw services of the stand-in: devices, display modes, surfaces in
// memory with a pixel format, the blitter (colour fill, copy, stretch, source
// colour key), clippers bound to the main window, surface loss and the
// vertical-blank wait. The primary surface stands for the host's screen; every
// blit to it shows the main window's client area through the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/client_picture.h"
#include "platform/ddraw/span_cache.h"
#include "platform/pixel_buffer.h"
#include "platform/win_types.h"

// --- Result codes. ---
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601CEu);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887602E6u);
constexpr HRESULT DDERR_NOCOLORKEY = static_cast<HRESULT>(0x887600D7u);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
constexpr HRESULT DDERR_NODIRECTDRAWHW = static_cast<HRESULT>(0x88760255u);
constexpr HRESULT DDERR_DCALREADYCREATED = static_cast<HRESULT>(0x8876026Cu);
constexpr HRESULT DDERR_CANTCREATEDC = static_cast<HRESULT>(0x8876024Bu);

// --- Flags. ---
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_3DDEVICE = 0x1000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDCAPS_3D = 0x1;
constexpr DWORD DDCAPS_BLT = 0x40;
constexpr DWORD DDCAPS_BLTSTRETCH = 0x200;
constexpr DWORD DDCAPS_COLORKEY = 0x400000;

constexpr DWORD DDPF_RGB = 0x40;

constexpr DWORD DDLOCK_WAIT = 0x1;

constexpr DWORD DDCKEY_SRCBLT = 0x8;

constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;

constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;

constexpr BOOL DDENUMRET_CANCEL = 0;
constexpr BOOL DDENUMRET_OK = 1;

// --- Records. ---
struct DDPIXELFORMAT {
  DWORD dwSize;  // 32
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

// Capability record; dwSize must be 380.
struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;
  DWORD dwReserved[87];
};
static_assert(sizeof(DDCAPS) == 380);

// Blit effects record; dwSize must be 100.
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwReserved[15];
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};
static_assert(sizeof(DDBLTFX) == 100);

class IDirectDraw;
class IDirectDrawSurface;
namespace platform {
void LoseAllSurfaces();
}

// A clipper limits blits to a surface to the client area of its window, as
// that area lies on the screen at the time of the blit.
class IDirectDrawClipper {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetHWnd(DWORD flags, HWND hwnd);
  HRESULT GetHWnd(HWND* hwnd) const;

  // The region on the screen that blits may write (empty when the window has
  // no client area on the screen).
  RECT ClipRegion(int32_t screenWidth, int32_t screenHeight) const;

 private:
  friend class IDirectDraw;
  IDirectDrawClipper() = default;
  ~IDirectDrawClipper() = default;
  ULONG refs_ = 1;
  HWND hwnd_ = nullptr;
};

class IDirectDrawSurface {
 public:
  ULONG AddRef();
  ULONG Release();

  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(LPVOID bits);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  HRESULT GetCaps(DDSCAPS* caps);
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx);
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags);
  HRESULT SetClipper(IDirectDrawClipper* clipper);
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);
  HRESULT IsLost();
  HRESULT Restore();

  // The surface's memory (tests and the stand-in's GDI read it directly).
  const platform::PixelBuffer& Pixels() const {
    Settle();
    return buffer_;
  }
  // What a primary shows in the window: with a clipper on a window, the whole
  // client area wherever the window lies (ClientPicture); else its memory.
  const platform::PixelBuffer& ShownPixels() const;

 private:
  friend class IDirectDraw;
  friend void platform::LoseAllSurfaces();
  IDirectDrawSurface(int32_t width, int32_t height, const platform::PixelLayout& layout, DWORD caps);
  ~IDirectDrawSurface();
  HRESULT Usable() const;
  void PresentIfPrimary();
  // The clipper's window's client area on the screen, for a primary with one.
  bool ClientOnScreen(RECT& client) const;
  const platform::PixelBuffer& ClientPictureFor(const RECT& client);
  // Copies what the memory holds in `written`, as far as it lies in the
  // client area, into the client picture (writes that bypass the clipper).
  void MirrorToClient(const RECT& written);
  // A blit of a whole source picture onto the whole client area: the host
  // shows the source itself, and the client picture and the memory owe it.
  bool ShowsWholeClientArea(const RECT& to, const RECT& client, const IDirectDrawSurface* source, const RECT& from,
                            DWORD flags) const;
  void PresentStraight(const IDirectDrawSurface& source, const RECT& from, const RECT& client, const RECT& visible);
  // Fills in what is owed: the client picture read back from the host, then
  // the memory's part of the client area from the picture. Every reader and
  // writer of either settles first.
  void SettlePicture() const;
  void Settle() const;
  // Copies `from` of `source` to (x, y) of `dst`, optionally source-keyed.
  static void CopyInto(const platform::PixelBuffer& dst, const IDirectDrawSurface& source, const RECT& from,
                       int32_t x, int32_t y, bool keyed);
  // One Blt's writes into `dst`: `to` is the whole destination, `visible` the
  // part of it (inside `dst`) that is written.
  static void WriteBlt(const platform::PixelBuffer& dst, const RECT& to, const RECT& visible,
                       const IDirectDrawSurface* source, const RECT& from, DWORD flags, const DDBLTFX* fx);

  ULONG refs_ = 1;
  DWORD caps_ = 0;
  platform::PixelBuffer buffer_;
  std::vector<uint8_t> storage_;
  bool hasKey_ = false;
  DDCOLORKEY key_{0, 0};
  bool lost_ = false;
  bool locked_ = false;
  RECT lockedRect_{};
  HDC dc_ = nullptr;
  IDirectDrawClipper* clipper_ = nullptr;
  mutable platform::ClientPicture picture_;
  // What the last picture presented straight from a source left owed.
  struct Owed {
    bool picture = false;  // picture_ is the host's last picture
    bool memory = false;   // buffer_ at memoryRect is the picture's part there
    RECT client{};         // the client area on the screen then
    RECT memoryRect{};     // the part of it the clipper let through
  };
  mutable Owed owed_;
  mutable platform::blit::SpanCache spans_;  // as a keyed source; a cache
};

class IDirectDraw {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
  HRESULT RestoreDisplayMode();
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer);
  HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT FlipToGDISurface();

 private:
  friend HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** object, void* outer);
  IDirectDraw() = default;
  ~IDirectDraw() = default;
  ULONG refs_ = 1;
  int device_ = -1;  // index into the enumerated devices, -1 for the default device
  DWORD cooperativeLevel_ = 0;
  bool modeSet_ = false;
  DWORD modeWidth_ = 0, modeHeight_ = 0, modeBits_ = 0;
};

using LPDDENUMCALLBACKA = BOOL (*)(GUID* guid, LPSTR description, LPSTR driverName, LPVOID context);

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context);
HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** object, void* outer);

namespace platform {

// A DirectDraw device as the stand-in offers it: the capability records that
// GetCaps gives for it.
struct DirectDrawDevice {
  GUID guid{};
  std::string description = "Display";
  std::string driverName = "display";
  DWORD driverCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY;
  DWORD driverSurfaceCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE;
  DWORD emulationCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY;
  DWORD emulationSurfaceCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE;
};

// Test set-up. The enumeration lists `enumerated` in order; DirectDrawCreate
// with a null GUID makes the default device. By default one device without 3D
// hardware is enumerated and the default device is the same.
void SetDirectDrawDevices(std::vector<DirectDrawDevice> enumerated, DirectDrawDevice defaultDevice);
// Display depths that SetDisplayMode refuses (DDERR_INVALIDMODE).
void SetRefusedDisplayDepths(std::vector<DWORD> depths);
// The display mode as SetDisplayMode left it (bits 0 when none is set).
struct DisplayMode {
  DWORD width = 0, height = 0, bitsPerPixel = 0;
};
DisplayMode CurrentDisplayMode();
DWORD LastCooperativeLevel();

// Every existing surface is lost: Blt, BltFast, Lock and GetDC answer
// DDERR_SURFACELOST until Restore, which gives back memory with undefined
// (scrambled) contents.
void LoseAllSurfaces();
// Surfaces currently alive (created and not yet released).
int LiveSurfaceCount();

}  // namespace platform

// Device contexts on surfaces, offered by the stand-in's GDI.
#include "platform/gdi/surface_dc.h"
