// A DirectDraw surface locked whole for software drawing: described on
// construction, locked on request, and unlocked when it goes. Rows are read
// as bytes at any depth, or as 16-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ddraw/ddraw.h"

namespace ktDraw {

class LockedSurface {
 public:
  // A null surface is neither described nor lockable.
  explicit LockedSurface(IDirectDrawSurface* surface) : surface_(surface) {
    desc_.dwSize = sizeof desc_;
    described_ = surface_ && surface_->GetSurfaceDesc(&desc_) == DD_OK;
  }
  ~LockedSurface() { Unlock(); }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;

  // Locks the whole surface (DDLOCK_WAIT); false when it cannot.
  bool Lock() {
    if (!described_) return false;
    if (!locked_) locked_ = surface_->Lock(nullptr, &desc_, DDLOCK_WAIT, nullptr) == DD_OK;
    return locked_;
  }
  void Unlock() {
    if (locked_) surface_->Unlock(nullptr);
    locked_ = false;
  }

  bool Described() const { return described_; }
  bool Locked() const { return locked_; }
  int32_t Width() const { return static_cast<int32_t>(desc_.dwWidth); }
  int32_t Height() const { return static_cast<int32_t>(desc_.dwHeight); }
  uint32_t Bits() const { return desc_.ddpfPixelFormat.dwRGBBitCount; }
  uint32_t BytesPerPixel() const { return Bits() / 8; }
  // 16 bits per pixel: only then are Row and At meaningful.
  bool Sixteen() const { return Bits() == 16; }
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
  // A rectangle (right and bottom exclusive, empty or not) inside the surface.
  bool ContainsRect(int64_t l, int64_t t, int64_t r, int64_t b) const {
    return l >= 0 && t >= 0 && l <= r && t <= b && r <= Width() && b <= Height();
  }

  // While locked: row y as bytes, or as 16-bit pixels.
  uint8_t* RowBytes(int32_t y) const {
    return static_cast<uint8_t*>(desc_.lpSurface) + static_cast<ptrdiff_t>(y) * desc_.lPitch;
  }
  uint16_t* Row(int32_t y) const { return reinterpret_cast<uint16_t*>(RowBytes(y)); }
  uint16_t& At(int32_t x, int32_t y) const { return Row(y)[x]; }

 private:
  IDirectDrawSurface* surface_;
  DDSURFACEDESC desc_{};
  bool described_ = false;
  bool locked_ = false;
};

}  // namespace ktDraw
