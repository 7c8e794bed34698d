// IDirectDrawSurface: pixel memory, locks, colour keys, the blitter entry
// points (Blt, BltFast), device contexts and surface loss.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ddraw/blitter.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddraw_state.h"
#include "platform/diagnostics.h"
#include "platform/dialogs/presented_frame.h"
#include "platform/host/host.h"
#include "platform/window.h"

namespace {

constexpr uint8_t kScrambledByte = 0xA5;  // what restored memory holds

// Right and bottom are exclusive, so right == width still fits. An empty rectangle passes, an
// inverted one does not.
bool Inside(const RECT& r, int32_t width, int32_t height) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= width &&
         r.bottom <= height;
}

using platform::Intersect;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Offset(const RECT& r, int32_t dx, int32_t dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// For 32 bits only the colour masks count, so the unused bits of a pixel cannot spoil a key match;
// shifting by 32 would also be undefined. 16 bits give 0xFFFF and 24 bits give 0xFFFFFF.
uint32_t CompareMask(const platform::PixelLayout& layout) {
  if (layout.bitsPerPixel >= 32) return layout.redMask | layout.greenMask | layout.blueMask;
  return (uint32_t{1} << layout.bitsPerPixel) - 1;
}

// Coordinates are not checked, so callers clip first.
uint8_t* PixelAt(const platform::PixelBuffer& b, int32_t x, int32_t y) {
  return b.bits + static_cast<ptrdiff_t>(y) * b.pitch + static_cast<ptrdiff_t>(x) * (b.layout.bitsPerPixel / 8);
}

void DescribeFormat(const platform::PixelLayout& layout, DDPIXELFORMAT* format) {
  std::memset(format, 0, sizeof(*format));
  format->dwSize = sizeof(DDPIXELFORMAT);
  format->dwFlags = DDPF_RGB;
  format->dwRGBBitCount = layout.bitsPerPixel;
  format->dwRBitMask = layout.redMask;
  format->dwGBitMask = layout.greenMask;
  format->dwBBitMask = layout.blueMask;
}

}  // namespace

IDirectDrawSurface::IDirectDrawSurface(int32_t width, int32_t height, const platform::PixelLayout& layout,
                                       DWORD caps)
    : caps_(caps) {
  const int32_t bytesPerPixel = static_cast<int32_t>(layout.bitsPerPixel / 8);
  buffer_.width = width;
  buffer_.height = height;
  buffer_.layout = layout;
  // Rows are rounded up to a multiple of 16 bytes: 101 pixels of 2 bytes take 202, and (202 + 15)
  // & ~15 makes 208.
  buffer_.pitch = (width * bytesPerPixel + 15) & ~15;
  // A little slack after the last row lets vector loads of a whole row never
  // reach past the allocation, even for the last row.
  storage_.assign(static_cast<size_t>(buffer_.pitch) * height + 32, 0);
  // buffer_ points into storage_, so the vector must not be resized afterwards. Restore overwrites
  // it in place for this reason.
  buffer_.bits = storage_.data();
  platform::detail::RegisterSurface(this);
}

IDirectDrawSurface::~IDirectDrawSurface() {
  platform::detail::DirectDrawState& state = platform::detail::State();
  // LastPresentedClientArea follows this pointer later, so it must not outlive the surface.
  if (state.lastPresenter == this) state.lastPresenter = nullptr;
  platform::detail::UnregisterSurface(this);
}

ULONG IDirectDrawSurface::AddRef() { return ++refs_; }

ULONG IDirectDrawSurface::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // The DC was made over this surface's pixels, so it goes before the memory does. The clipper
    // reference taken in SetClipper is given back here.
    if (dc_) platform::DeleteSurfaceDC(dc_);
    if (clipper_) clipper_->Release();
    delete this;
  }
  return left;
}

// Loss is reported ahead of a lock or an open DC. GetDC makes its own checks instead, because a
// second GetDC has its own error code.
HRESULT IDirectDrawSurface::Usable() const {
  if (lost_) return DDERR_SURFACELOST;
  if (locked_ || dc_) return DDERR_SURFACEBUSY;
  return DD_OK;
}

HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = Usable(); hr != DD_OK) return hr;
  if (platform::ShouldFail("IDirectDrawSurface::Lock.WasStillDrawing")) return DDERR_WASSTILLDRAWING;
  if (platform::ShouldFail("IDirectDrawSurface::Lock")) return DDERR_GENERIC;
  RECT whole{0, 0, buffer_.width, buffer_.height};
  RECT r = rect ? *rect : whole;
  if (!Inside(r, buffer_.width, buffer_.height)) return DDERR_INVALIDRECT;
  // A frame that was presented without being copied must reach memory before the caller gets a
  // pointer to it.
  Settle();
  GetSurfaceDesc(desc);
  // GetSurfaceDesc clears the descriptor, so the pointer and its flag can only be set after it.
  // The pointer addresses the corner of the locked rectangle, while the pitch stays that of the
  // whole surface.
  desc->lpSurface = PixelAt(buffer_, r.left, r.top);
  desc->dwFlags |= DDSD_LPSURFACE;
  locked_ = true;
  // Unlock ignores its argument and uses this rectangle to know which part to mirror.
  lockedRect_ = r;
  spans_.Forget();  // the caller may write until Unlock
  return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(LPVOID) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // What the caller wrote goes into the window's picture, but nothing is presented here. It
  // becomes visible with a later present.
  MirrorToClient(lockedRect_);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // The caller's dwSize is kept across the clearing and put back.
  DWORD size = desc->dwSize;
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = size;
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(buffer_.width);
  desc->dwHeight = static_cast<DWORD>(buffer_.height);
  desc->lPitch = buffer_.pitch;
  desc->ddsCaps.dwCaps = caps_;
  DescribeFormat(buffer_.layout, &desc->ddpfPixelFormat);
  if (hasKey_) desc->ddckCKSrcBlt = key_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
  if (platform::ShouldFail("IDirectDrawSurface::GetPixelFormat")) return DDERR_GENERIC;
  DescribeFormat(buffer_.layout, format);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetCaps(DDSCAPS* caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  caps->dwCaps = caps_;
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (platform::ShouldFail("IDirectDrawSurface::SetColorKey")) return DDERR_GENERIC;
  // A null key removes the colour key. The old value stays in key_, so readers have to look at
  // hasKey_ first.
  hasKey_ = key != nullptr;
  if (key) key_ = *key;
  spans_.Forget();
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
  if (!hasKey_) return DDERR_NOCOLORKEY;
  *key = key_;
  return DD_OK;
}

// Copies without scaling. The caller has already clipped both sides, matched the pixel sizes and
// settled the source. dst is either a surface's own memory or the window's picture.
void IDirectDrawSurface::CopyInto(const platform::PixelBuffer& dst, const IDirectDrawSurface& source,
                                  const RECT& from, int32_t x, int32_t y, bool keyed) {
  const int bpp = static_cast<int>(dst.layout.bitsPerPixel / 8);
  const int32_t w = from.right - from.left, h = from.bottom - from.top;
  if (w <= 0 || h <= 0) return;
  const uint8_t* src = PixelAt(source.buffer_, from.left, from.top);
  ptrdiff_t srcPitch = source.buffer_.pitch;
  std::vector<uint8_t> copy;
  // The test compares memory, not surface objects: a primary copied into its own window picture
  // has separate memory and needs no temporary copy.
  const bool within = source.buffer_.bits == dst.bits;
  if (within) {
    // Copying within one surface: take the source out first so that
    // overlapping rectangles read the picture as it was.
    copy.resize(static_cast<size_t>(w) * bpp * h);
    platform::blit::CopyRows(copy.data(), w * bpp, src, srcPitch, static_cast<size_t>(w) * bpp, h);
    src = copy.data();
    srcPitch = w * bpp;
  }
  uint8_t* out = PixelAt(dst, x, y);
  // A keyed copy from a source with no colour key set falls through to the plain copy.
  if (keyed && source.hasKey_) {
    const uint32_t mask = CompareMask(source.buffer_.layout);
    const uint32_t key = source.key_.dwColorSpaceLowValue & mask;
    // Spans are in the source's coordinates, hence from.left and from.top go along with the copy.
    // A copy within one surface does without them, as its src points into the temporary buffer and
    // its pixels are about to change.
    const platform::blit::OpaqueSpans* spans =
        within ? nullptr : source.spans_.For(source.buffer_, key, mask);
    if (spans)
      spans->Copy(out, dst.pitch, src, srcPitch, from.left, from.top, w, h);
    else
      platform::blit::CopyRowsKeyed(out, dst.pitch, src, srcPitch, w, h, bpp, key, mask);
  } else
    platform::blit::CopyRows(out, dst.pitch, src, srcPitch, static_cast<size_t>(w) * bpp, h);
}

// to is the full, unclipped destination and fixes the mapping from the source; visible is the part
// of it that may be written. Blt calls this once for the window's picture and once for the surface
// memory.
void IDirectDrawSurface::WriteBlt(const platform::PixelBuffer& dst, const RECT& to, const RECT& visible,
                                  const IDirectDrawSurface* source, const RECT& from, DWORD flags, const DDBLTFX* fx) {
  if (Empty(visible)) return;
  const int bpp = static_cast<int>(dst.layout.bitsPerPixel / 8);
  // fx is read without a check here, since Blt has already refused a fill that lacks it.
  if (flags & DDBLT_COLORFILL) {
    platform::blit::FillRows(PixelAt(dst, visible.left, visible.top), dst.pitch, visible.right - visible.left,
                             visible.bottom - visible.top, bpp, fx->dwFillColor);
    return;
  }
  const bool keyed = (flags & DDBLT_KEYSRC) != 0;
  const int32_t dw = to.right - to.left, dh = to.bottom - to.top;
  const int32_t sw = from.right - from.left, sh = from.bottom - from.top;
  if (sw == 0 || sh == 0) return;
  if (dw == sw && dh == sh) {
    // What was clipped off the destination is skipped in the source too. With to.left = -10,
    // visible.left = 0 and from.left = 5, reading starts at 15.
    RECT part{from.left + (visible.left - to.left), from.top + (visible.top - to.top), 0, 0};
    part.right = part.left + (visible.right - visible.left);
    part.bottom = part.top + (visible.bottom - visible.top);
    CopyInto(dst, *source, part, visible.left, visible.top, keyed);
    return;
  }
  // Stretch: each destination pixel takes the nearest source pixel of the
  // unclipped mapping.
  std::vector<uint8_t> copy(static_cast<size_t>(sw) * sh * bpp);
  // The source is packed into a buffer of its own, so stretching a surface onto itself does not
  // read pixels already written.
  platform::blit::CopyRows(copy.data(), sw * bpp, PixelAt(source->buffer_, from.left, from.top),
                           source->buffer_.pitch, static_cast<size_t>(sw) * bpp, sh);
  const uint32_t mask = CompareMask(source->buffer_.layout);
  const uint32_t key = source->key_.dwColorSpaceLowValue & mask;
  const bool useKey = keyed && source->hasKey_;
  for (int32_t dy = visible.top; dy < visible.bottom; ++dy) {
    // With 2 source rows on 5 destination rows, rows 0 to 4 read 0, 0, 0, 1, 1. The product is
    // formed in 64 bits so that it cannot overflow. dh is not zero because visible is a non-empty
    // part of to.
    const int32_t sy = static_cast<int32_t>((int64_t{dy - to.top} * sh) / dh);
    const uint8_t* srow = copy.data() + static_cast<size_t>(sy) * sw * bpp;
    uint8_t* drow = PixelAt(dst, 0, dy);
    for (int32_t dx = visible.left; dx < visible.right; ++dx) {
      const int32_t sx = static_cast<int32_t>((int64_t{dx - to.left} * sw) / dw);
      const uint32_t v = platform::LoadPixel(srow + static_cast<size_t>(sx) * bpp, bpp);
      // Key pixels are skipped, leaving the destination as it was.
      if (useKey && (v & mask) == key) continue;
      platform::StorePixel(drow + static_cast<size_t>(dx) * bpp, bpp, v);
    }
  }
}

// Copies at original size to a position. The clipper does not limit the write, and a destination
// that does not fit is refused, not clipped.
HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags) {
  if (!source) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = Usable(); hr != DD_OK) return hr;
  if (HRESULT hr = source->Usable(); hr != DD_OK) return hr;
  RECT from = sourceRect ? *sourceRect : RECT{0, 0, source->buffer_.width, source->buffer_.height};
  // The line is formatted only while the log is on, which spares this frequent call the work.
  if (platform::CallLogEnabled()) {
    char line[128];
    std::snprintf(line, sizeof line, "IDirectDrawSurface::BltFast %d %d %d %d %d %d 0x%x", static_cast<int32_t>(x),
                  static_cast<int32_t>(y), from.left, from.top, from.right, from.bottom, flags);
    platform::LogCall(line);
  }
  if (platform::ShouldFail("IDirectDrawSurface::BltFast")) return DDERR_GENERIC;
  if (from.right < from.left || from.bottom < from.top) return DDERR_INVALIDRECT;
  // An empty source rectangle succeeds before its position is checked, so it may even lie outside
  // the source.
  if (Empty(from)) return DD_OK;
  if (!Inside(from, source->buffer_.width, source->buffer_.height)) return DDERR_INVALIDRECT;
  // Destination edges in 64 bits: a negative position arrives as a huge DWORD.
  const int64_t right = int64_t{x} + (from.right - from.left);
  const int64_t bottom = int64_t{y} + (from.bottom - from.top);
  // An x of -10 arrives as 4294967286, so right exceeds any surface width and the call is refused.
  if (right > buffer_.width || bottom > buffer_.height) return DDERR_INVALIDRECT;
  if (source->buffer_.layout.bitsPerPixel != buffer_.layout.bitsPerPixel) return DDERR_INVALIDPARAMS;
  // The source has to hold its real pixels before it is read. The destination settles before the
  // write, because settling later would put the older frame over the new pixels.
  source->Settle();
  Settle();
  CopyInto(buffer_, *source, from, static_cast<int32_t>(x), static_cast<int32_t>(y), flags & DDBLTFAST_SRCCOLORKEY);
  spans_.Forget();
  MirrorToClient(RECT{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)});
  PresentIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
                                DDBLTFX* fx) {
  if (HRESULT hr = Usable(); hr != DD_OK) return hr;
  if (platform::ShouldFail("IDirectDrawSurface::Blt")) return DDERR_GENERIC;
  const RECT whole{0, 0, buffer_.width, buffer_.height};
  const RECT to = destRect ? *destRect : whole;
  if (to.right < to.left || to.bottom < to.top) return DDERR_INVALIDRECT;
  // With a clipper the writes are limited to its region; without one the
  // rectangle must lie inside the surface.
  RECT visible = to;
  if (clipper_) {
    // The clip region may reach past the surface, so the result is cut to the surface bounds as
    // well.
    visible = Intersect(Intersect(to, clipper_->ClipRegion(buffer_.width, buffer_.height)), whole);
  } else if (!Inside(to, buffer_.width, buffer_.height)) {
    return DDERR_INVALIDRECT;
  }
  RECT from{};
  if (flags & DDBLT_COLORFILL) {
    // The size is checked before WriteBlt reads the fill colour.
    if (!fx || fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
  } else {
    if (!source) return DDERR_INVALIDPARAMS;
    if (HRESULT hr = source->Usable(); hr != DD_OK) return hr;
    if (source->buffer_.layout.bitsPerPixel != buffer_.layout.bitsPerPixel) return DDERR_INVALIDPARAMS;
    from = sourceRect ? *sourceRect : RECT{0, 0, source->buffer_.width, source->buffer_.height};
    if (!Inside(from, source->buffer_.width, source->buffer_.height)) return DDERR_INVALIDRECT;
  }
  RECT client{};
  const bool onScreen = ClientOnScreen(client);
  // When the blit replaces the whole window picture, the source goes straight to the host and both
  // copies are put off until something needs them. The source settles first because the host is
  // given its memory.
  if (onScreen && ShowsWholeClientArea(to, client, source, from, flags)) {
    source->Settle();
    PresentStraight(*source, from, client, visible);
    return DD_OK;
  }
  if (source) source->Settle();
  Settle();
  // The window's own picture first, while a blit from the primary onto itself
  // still reads the screen as it was.
  if (onScreen) {
    const platform::PixelBuffer& picture = ClientPictureFor(client);
    // The picture's origin is the client corner: with client.left = 100 and to.left = 120 the blit
    // lands at 20. It is clipped to the picture and not to the surface, so a part of the window
    // beyond the surface edge is drawn too.
    const RECT shifted = Offset(to, -client.left, -client.top);
    WriteBlt(picture, shifted, Intersect(shifted, RECT{0, 0, picture.width, picture.height}), source, from, flags,
             fx);
  }
  WriteBlt(buffer_, to, visible, source, from, flags, fx);
  spans_.Forget();
  PresentIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
  if (platform::ShouldFail("IDirectDrawSurface::SetClipper")) return DDERR_GENERIC;
  // An owed frame belongs to the window of the current clipper, so it is settled before that
  // changes.
  Settle();
  // The new clipper is referenced before the old one is released, so setting the same clipper
  // again cannot free it in between.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (dc_) return DDERR_DCALREADYCREATED;
  if (locked_) return DDERR_SURFACEBUSY;
  if (platform::ShouldFail("IDirectDrawSurface::GetDC")) return DDERR_GENERIC;
  // Drawing through the DC goes into buffer_, so the owed frame must be there first.
  Settle();
  HDC made = platform::CreateSurfaceDC(buffer_);
  if (!made) return DDERR_CANTCREATEDC;
  spans_.Forget();  // GDI may draw until ReleaseDC
  dc_ = made;
  *dc = made;
  return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
  if (!dc_ || dc != dc_) return DDERR_INVALIDPARAMS;
  platform::DeleteSurfaceDC(dc_);
  dc_ = nullptr;
  // Which pixels were drawn through the DC is not tracked, so the whole surface is mirrored before
  // it is presented.
  MirrorToClient(RECT{0, 0, buffer_.width, buffer_.height});
  PresentIfPrimary();
  return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface::Restore() {
  if (!lost_) return DD_OK;
  if (platform::ShouldFail("IDirectDrawSurface::Restore")) return DDERR_GENERIC;
  // Restoring brings back usable memory but not the old contents, so the program has to draw the
  // surface again. A surface that was not lost returned earlier with its pixels intact.
  std::memset(storage_.data(), kScrambledByte, storage_.size());
  owed_.memory = false;  // restored memory holds nothing of the picture
  spans_.Forget();
  lost_ = false;
  return DD_OK;
}

// True only for a primary whose clipper has a window with a visible, non-empty client area. Then
// client holds that area in the same coordinates as the surface.
bool IDirectDrawSurface::ClientOnScreen(RECT& client) const {
  if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !clipper_) return false;
  HWND hwnd = nullptr;
  clipper_->GetHWnd(&hwnd);
  return hwnd && platform::ClientAreaOnScreen(hwnd, &client) && !Empty(client);
}

const platform::PixelBuffer& IDirectDrawSurface::ClientPictureFor(const RECT& client) {
  return picture_.Fit(client.right - client.left, client.bottom - client.top, buffer_.layout);
}

void IDirectDrawSurface::MirrorToClient(const RECT& written) {
  RECT client{};
  if (!ClientOnScreen(client)) return;
  const platform::PixelBuffer& picture = ClientPictureFor(client);
  // Only pixels that were written, lie in the window and exist in the surface are copied. The
  // result is in surface coordinates and is shifted by the client corner for the picture.
  const RECT r = Intersect(Intersect(written, client), RECT{0, 0, buffer_.width, buffer_.height});
  if (Empty(r)) return;
  const size_t bytes = static_cast<size_t>(r.right - r.left) * (buffer_.layout.bitsPerPixel / 8);
  platform::blit::CopyRows(PixelAt(picture, r.left - client.left, r.top - client.top), picture.pitch,
                           PixelAt(buffer_, r.left, r.top), buffer_.pitch, bytes, r.bottom - r.top);
}

// With a clipper the window's own picture is what was shown, so an owed one is fetched first. The
// surface memory serves if no picture was ever made.
const platform::PixelBuffer& IDirectDrawSurface::ShownPixels() const {
  if (!clipper_) return buffer_;
  SettlePicture();
  return picture_.Made() ? picture_.Pixels() : buffer_;
}

bool IDirectDrawSurface::ShowsWholeClientArea(const RECT& to, const RECT& client, const IDirectDrawSurface* source,
                                              const RECT& from, DWORD flags) const {
  // Only an opaque copy that replaces the whole picture, shown by the host
  // itself (not through the dialogs' overlay, which draws over a copy).
  if ((flags & (DDBLT_COLORFILL | DDBLT_KEYSRC)) || !source || source == this || platform::detail::State().presenter)
    return false;
  // Equal depth is not enough here: the source's bytes are presented under this surface's layout,
  // so the masks must agree too.
  if (!(source->buffer_.layout == buffer_.layout)) return false;
  // Position and size must both match, since this path neither stretches nor shows part of a
  // window.
  return to.left == client.left && to.top == client.top && to.right == client.right && to.bottom == client.bottom &&
         from.right - from.left == to.right - to.left && from.bottom - from.top == to.bottom - to.top;
}

void IDirectDrawSurface::PresentStraight(const IDirectDrawSurface& source, const RECT& from, const RECT& client,
                                         const RECT& visible) {
  // Where the window moved since, the memory keeps the earlier frame where it
  // was, as a copy would have left it.
  if (owed_.memory && !(Empty(visible) && Empty(owed_.memoryRect)) &&
      (visible.left != owed_.memoryRect.left || visible.top != owed_.memoryRect.top ||
       visible.right != owed_.memoryRect.right || visible.bottom != owed_.memoryRect.bottom))
    Settle();
  // An earlier debt for the same rectangle can simply be replaced, because the new frame covers
  // it. A debt for another rectangle was settled above, while owed_ still described it.
  owed_.picture = true;
  owed_.client = client;
  // If nothing of the window lies within the clip and the surface, the memory is owed nothing,
  // though the picture still is.
  if (!Empty(visible)) {
    owed_.memory = true;
    owed_.memoryRect = visible;
  }
  spans_.Forget();
  platform::detail::State().lastPresenter = this;
  host::Current().PresentClientArea(PixelAt(source.buffer_, from.left, from.top), source.buffer_.pitch,
                                    from.right - from.left, from.bottom - from.top, buffer_.layout);
}

void IDirectDrawSurface::SettlePicture() const {
  if (!owed_.picture) return;
  // The debt is cleared before the work, so the frame is read back once and a later call returns
  // at once.
  owed_.picture = false;
  const platform::PixelBuffer& p =
      picture_.Fit(owed_.client.right - owed_.client.left, owed_.client.bottom - owed_.client.top, buffer_.layout);
  // The frame is read back from the host, which received it without a copy being kept here. If the
  // host cannot supply it, the picture becomes zeros instead of keeping an older frame.
  if (!host::Current().ReadPresentedClientArea(p.bits, p.pitch, p.width, p.height, p.layout))
    std::memset(p.bits, 0, static_cast<size_t>(p.pitch) * static_cast<size_t>(p.height));
}

void IDirectDrawSurface::Settle() const {
  // The picture has to come first because the memory is filled from it. ShownPixels may have
  // settled the picture earlier, in which case only the memory part is left.
  SettlePicture();
  if (!owed_.memory) return;
  owed_.memory = false;
  const RECT& r = owed_.memoryRect;
  const platform::PixelBuffer& p = picture_.Pixels();
  const size_t bytes = static_cast<size_t>(r.right - r.left) * (buffer_.layout.bitsPerPixel / 8);
  // The frame goes where the window stood when it was presented, so owed_.client is used and not
  // the window's present place.
  platform::blit::CopyRows(PixelAt(buffer_, r.left, r.top), buffer_.pitch,
                           PixelAt(p, r.left - owed_.client.left, r.top - owed_.client.top), p.pitch, bytes,
                           r.bottom - r.top);
  spans_.Forget();
}

void IDirectDrawSurface::PresentIfPrimary() {
  if (!(caps_ & DDSCAPS_PRIMARYSURFACE)) return;
  const platform::PixelBuffer* shown = &buffer_;
  if (clipper_) {
    // Windowed: the window shows its whole client area, wherever it lies.
    RECT client{};
    // Without a visible window nothing is presented, and lastPresenter keeps its earlier value.
    if (!ClientOnScreen(client)) return;
    shown = &ClientPictureFor(client);
  }
  platform::detail::DirectDrawState& state = platform::detail::State();
  state.lastPresenter = this;
  // A hook receives the frame in place of the host, so whoever set it has to bring it to the
  // screen.
  if (state.presenter) {
    state.presenter(shown->bits, shown->pitch, shown->width, shown->height, shown->layout);
    return;
  }
  host::Current().PresentClientArea(shown->bits, shown->pitch, shown->width, shown->height, shown->layout);
}

namespace platform {

bool LastPresentedClientArea(PresentedFrame& out) {
  const IDirectDrawSurface* last = detail::State().lastPresenter;
  if (!last) return false;
  // This may settle an owed picture, so a frame that went straight to the host can be returned
  // too.
  const PixelBuffer& b = last->ShownPixels();
  if (b.width <= 0 || b.height <= 0) return false;
  const int32_t bpp = static_cast<int32_t>(b.layout.bitsPerPixel / 8);
  out.width = b.width;
  out.height = b.height;
  // The result is packed without the padding of the surface rows: 101 pixels of 2 bytes take 202
  // bytes, not 208. That is why it is copied row by row.
  out.pitch = out.width * bpp;
  out.layout = b.layout;
  out.pixels.resize(static_cast<size_t>(out.pitch) * static_cast<size_t>(out.height));
  for (int32_t y = 0; y < out.height; ++y)
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.pitch), PixelAt(b, 0, y),
                static_cast<size_t>(out.pitch));
  return true;
}

// While a hook is set, ShowsWholeClientArea refuses the direct path, so frames pass through the
// picture. Null turns that path on again.
void SetClientAreaPresenter(ClientAreaPresenter presenter) { detail::State().presenter = presenter; }

}  // namespace platform

namespace platform {

void LoseAllSurfaces() {
  for (IDirectDrawSurface* s : detail::LiveSurfaces()) {
    // The memory is left as it is. The flag alone makes locks, blits and GetDC fail until Restore
    // clears it.
    s->lost_ = true;
    s->spans_.Forget();
  }
}

int LiveSurfaceCount() { return static_cast<int>(detail::LiveSurfaces().size()); }

}  // namespace platform
