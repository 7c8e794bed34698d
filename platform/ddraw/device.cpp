// DirectDraw devices: enumeration, creation, cooperative level, display
// modes, surface and clipper creation, capabilities and the vertical blank.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddraw_state.h"
#include "platform/diagnostics.h"
#include "platform/host/host.h"
#include "platform/service_lifecycle.h"

namespace {
// StartDirectDraw makes this record and StopDirectDraw frees it. State() dereferences it with no
// check of its own, so the functions here that use State() belong between those two calls.
platform::ServiceRecord<platform::detail::DirectDrawState> g_state;
}  // namespace

namespace platform::detail {
DirectDrawState& State() { return *g_state; }
}  // namespace platform::detail

namespace {

using platform::detail::State;

bool IsNullGuid(const GUID& g) { return g == GUID{}; }

// An object keeps an index into the list rather than a device of its own. Index -1, stored when no
// particular device was asked for, lands on defaultDevice, as does an index past the end of a list
// that was replaced by a shorter one.
const platform::DirectDrawDevice& DeviceAt(int index) {
  const auto& c = State();
  if (index >= 0 && index < static_cast<int>(c.enumerated.size())) return c.enumerated[static_cast<size_t>(index)];
  return c.defaultDevice;
}

// The layout of a display mode of the given depth; a 16-bit mode keeps the
// host's own 16-bit layout (5-6-5 or 5-5-5).
platform::PixelLayout LayoutForDepth(DWORD bits) {
  platform::PixelLayout hostLayout = host::Current().DisplayLayout();
  // This test comes before the switch, so a 32-bit request on a 32-bit host also gets the host's
  // masks. On a 32-bit host a 16-bit request falls through to 5-6-5.
  if (bits == hostLayout.bitsPerPixel) return hostLayout;
  switch (bits) {
    case 16:
      return platform::LayoutRgb565();
    case 24:
      return platform::LayoutRgb888();
    default:
      return platform::LayoutXrgb8888();
  }
}

// The structure is cleared first, so capability fields not set here read as zero. That also wipes
// the caller's dwSize, which is why it is written again.
void FillCaps(DDCAPS* caps, DWORD dwCaps, DWORD surfaceCaps) {
  std::memset(caps, 0, sizeof(*caps));
  caps->dwSize = sizeof(DDCAPS);
  caps->dwCaps = dwCaps;
  caps->ddsCaps.dwCaps = surfaceCaps;
}

// Longest side, in pixels, of a display mode or an off-screen surface. It keeps the later casts
// from DWORD to int32_t positive, and a 32-bit row at this width takes 65536 bytes, well within an
// int32_t pitch.
constexpr int32_t kLargestSurface = 16384;

}  // namespace

namespace platform {

// Objects created earlier look their device up by index at each GetCaps, so replacing the list
// also changes what they report.
void SetDirectDrawDevices(std::vector<DirectDrawDevice> enumerated, DirectDrawDevice defaultDevice) {
  State().enumerated = std::move(enumerated);
  State().defaultDevice = std::move(defaultDevice);
}

void SetRefusedDisplayDepths(std::vector<DWORD> depths) { State().refusedDepths = std::move(depths); }

DisplayMode CurrentDisplayMode() { return State().mode; }

DWORD LastCooperativeLevel() { return State().cooperativeLevel; }

namespace detail {
void RegisterSurface(IDirectDrawSurface* surface) { State().surfaces.push_back(surface); }
void UnregisterSurface(IDirectDrawSurface* surface) {
  // remove moves the kept pointers forward in their order and erase cuts off the tail. A pointer
  // that is not in the list changes nothing.
  auto& s = State().surfaces;
  s.erase(std::remove(s.begin(), s.end(), surface), s.end());
}
const std::vector<IDirectDrawSurface*>& LiveSurfaces() { return State().surfaces; }
}  // namespace detail

void StartDirectDraw() { g_state.Make(); }

// The last Release of a surface runs its destructor, which takes it out of the list, so the outer
// loop shrinks the list until it is empty. A surface with three references left needs three calls,
// returning 2, 1 and 0. The state must be freed last because those destructors still use it.
void StopDirectDraw() {
  // Surfaces the program left alive are freed (with their DCs and clippers),
  // so that nothing of this run reaches the next one.
  while (!State().surfaces.empty()) {
    IDirectDrawSurface* leftover = State().surfaces.back();
    while (leftover->Release() != 0) {
    }
  }
  g_state.Free();
}

}  // namespace platform

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  if (platform::ShouldFail("DirectDrawEnumerateA")) return DDERR_GENERIC;
  // The callback may change the device list (it should not); walk a copy.
  const std::vector<platform::DirectDrawDevice> devices = State().enumerated;
  for (const auto& d : devices) {
    // The callback gets pointers to local copies, so writing through them cannot alter the list.
    // An all-zero GUID is handed over as a null pointer, the form DirectDrawCreate also accepts
    // for the default device.
    GUID guid = d.guid;
    std::string description = d.description, name = d.driverName;
    // A zero return from the callback ends the walk early, and the enumeration still reports
    // success.
    if (!callback(IsNullGuid(guid) ? nullptr : &guid, description.data(), name.data(), context)) break;
  }
  return DD_OK;
}

HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** object, void*) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (platform::ShouldFail("DirectDrawCreate")) return DDERR_NODIRECTDRAWHW;
  // A null or all-zero GUID leaves -1 here, which DeviceAt resolves to the default device. Another
  // GUID must match an enumerated entry, and the first match gives the index.
  int device = -1;
  if (guid && !IsNullGuid(*guid)) {
    const auto& list = State().enumerated;
    auto it = std::find_if(list.begin(), list.end(), [&](const platform::DirectDrawDevice& d) { return d.guid == *guid; });
    if (it == list.end()) return DDERR_INVALIDPARAMS;
    device = static_cast<int>(it - list.begin());
  }
  auto* dd = new IDirectDraw();
  dd->device_ = device;
  *object = dd;
  return DD_OK;
}

ULONG IDirectDraw::AddRef() { return ++refs_; }

ULONG IDirectDraw::Release() {
  // The new count is kept in a local because refs_ no longer exists once the object has deleted
  // itself.
  ULONG left = --refs_;
  if (left == 0) {
    // A mode lasts no longer than the object that set it. An object that set none, or already
    // restored it, leaves the shared mode alone.
    if (modeSet_) State().mode = platform::DisplayMode{};
    delete this;
  }
  return left;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND, DWORD flags) {
  char line[64];
  std::snprintf(line, sizeof line, "IDirectDraw::SetCooperativeLevel 0x%x", flags);
  // The call is logged before the failure check, so a call that is made to fail still shows up in
  // the log.
  platform::LogCall(line);
  if (platform::ShouldFail("IDirectDraw::SetCooperativeLevel")) return DDERR_GENERIC;
  cooperativeLevel_ = flags;
  State().cooperativeLevel = flags;
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  char line[80];
  std::snprintf(line, sizeof line, "IDirectDraw::SetDisplayMode %u %u %u", width, height, bitsPerPixel);
  platform::LogCall(line);
  if (platform::ShouldFail("IDirectDraw::SetDisplayMode")) return DDERR_GENERIC;
  const auto& refused = State().refusedDepths;
  // The refused depths are tested ahead of the supported ones, so a test can turn down 16, 24 or
  // 32 bits as well. The checks all come before the first write, and a refused call keeps the
  // earlier mode.
  if (std::find(refused.begin(), refused.end(), bitsPerPixel) != refused.end()) return DDERR_INVALIDMODE;
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return DDERR_INVALIDMODE;
  if (width == 0 || height == 0 || width > kLargestSurface || height > kLargestSurface) return DDERR_INVALIDMODE;
  // CreateSurface reads this object's own copy of the mode, while the shared state serves
  // CurrentDisplayMode. Both must change together. Surfaces that already exist keep their size and
  // layout.
  modeSet_ = true;
  modeWidth_ = width;
  modeHeight_ = height;
  modeBits_ = bitsPerPixel;
  State().mode = platform::DisplayMode{width, height, bitsPerPixel};
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  platform::LogCall("IDirectDraw::RestoreDisplayMode");
  modeSet_ = false;
  State().mode = platform::DisplayMode{};
  return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void*) {
  if (!desc || !surface || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  DWORD caps = desc->ddsCaps.dwCaps;
  char line[96];
  // A width or height whose flag is missing is logged as 0, since the caller need not have filled
  // that field.
  std::snprintf(line, sizeof line, "IDirectDraw::CreateSurface 0x%x 0x%x %u %u", desc->dwFlags, caps,
                desc->dwFlags & DDSD_WIDTH ? desc->dwWidth : 0, desc->dwFlags & DDSD_HEIGHT ? desc->dwHeight : 0);
  platform::LogCall(line);
  if (platform::ShouldFail("IDirectDraw::CreateSurface")) return DDERR_OUTOFMEMORY;
  platform::PixelLayout layout = modeSet_ ? LayoutForDepth(modeBits_) : host::Current().DisplayLayout();
  int32_t width, height;
  // A primary takes its size from the mode this object set, or from the host's screen if it set
  // none. Size and pixel format in the descriptor are not looked at.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    width = modeSet_ ? static_cast<int32_t>(modeWidth_) : host::Current().ScreenWidth();
    height = modeSet_ ? static_cast<int32_t>(modeHeight_) : host::Current().ScreenHeight();
  } else {
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > kLargestSurface ||
        desc->dwHeight > kLargestSurface)
      return DDERR_INVALIDPARAMS;
    width = static_cast<int32_t>(desc->dwWidth);
    height = static_cast<int32_t>(desc->dwHeight);
    // An off-screen surface may bring its own masks, which are taken as given. Without a pixel
    // format it gets the layout of the mode, so copies to the primary match in depth.
    if (desc->dwFlags & DDSD_PIXELFORMAT) {
      const DDPIXELFORMAT& pf = desc->ddpfPixelFormat;
      if (pf.dwRGBBitCount != 16 && pf.dwRGBBitCount != 24 && pf.dwRGBBitCount != 32) return DDERR_INVALIDPARAMS;
      layout = platform::PixelLayout{pf.dwRGBBitCount, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask};
    }
  }
  // Without DDSCAPS_SYSTEMMEMORY the stand-in reports video memory; both are
  // plain memory here.
  if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY;
  *surface = new IDirectDrawSurface(width, height, layout, caps);
  return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  platform::LogCall("IDirectDraw::CreateClipper");
  if (platform::ShouldFail("IDirectDraw::CreateClipper")) return DDERR_OUTOFMEMORY;
  *clipper = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  // Either pointer may be null. Both sizes are checked before either structure is filled, so a
  // wrong size in one leaves the other untouched.
  if ((driver && driver->dwSize != sizeof(DDCAPS)) || (emulation && emulation->dwSize != sizeof(DDCAPS)))
    return DDERR_INVALIDPARAMS;
  if (platform::ShouldFail("IDirectDraw::GetCaps")) return DDERR_GENERIC;
  const platform::DirectDrawDevice& d = DeviceAt(device_);
  if (driver) FillCaps(driver, d.driverCaps, d.driverSurfaceCaps);
  if (emulation) FillCaps(emulation, d.emulationCaps, d.emulationSurfaceCaps);
  return DD_OK;
}

HRESULT IDirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE) {
  // Waiting for the start of the blank is the one request served. Other flags are turned down
  // before the host is asked.
  if (flags != DDWAITVB_BLOCKBEGIN) return DDERR_INVALIDPARAMS;
  if (platform::ShouldFail("IDirectDraw::WaitForVerticalBlank")) return DDERR_GENERIC;
  return host::Current().WaitVerticalBlank() ? DD_OK : DDERR_GENERIC;
}

HRESULT IDirectDraw::FlipToGDISurface() {
  platform::LogCall("IDirectDraw::FlipToGDISurface");
  return DD_OK;
}
