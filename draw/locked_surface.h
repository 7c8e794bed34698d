// A DirectDraw surface described and, on request, locked for software
// drawing; unlocked when it goes. And the rectangle of a software effect cut
// to the ClipRect and the surface.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"

namespace ktDraw {

class LockedSurface {
 public:
  explicit LockedSurface(IDirectDrawSurface* surface) : surface_(surface) {
    desc_.dwSize = sizeof desc_;
    described_ = surface_ && surface_->GetSurfaceDesc(&desc_) == DD_OK;
  }
  ~LockedSurface() { Unlock(); }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;

  bool Described() const { return described_; }
  int32_t Width() const { return static_cast<int32_t>(desc_.dwWidth); }
  int32_t Height() const { return static_cast<int32_t>(desc_.dwHeight); }
  uint32_t Bits() const { return desc_.ddpfPixelFormat.dwRGBBitCount; }
  uint32_t BytesPerPixel() const { return Bits() / 8; }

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
  uint8_t* Row(int32_t y) const {
    return static_cast<uint8_t*>(desc_.lpSurface) + static_cast<ptrdiff_t>(y) * desc_.lPitch;
  }
  uint16_t* Row16(int32_t y) const { return reinterpret_cast<uint16_t*>(Row(y)); }

 private:
  IDirectDrawSurface* surface_;
  DDSURFACEDESC desc_{};
  bool described_ = false;
  bool locked_ = false;
};

struct EffectArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// (x, y, width, height) cut as the copies cut their destination, then to a
// width x height surface.
EffectArea ClipEffectArea(int64_t x, int64_t y, int64_t width, int64_t height, int32_t surfaceWidth,
                          int32_t surfaceHeight);

}  // namespace ktDraw
