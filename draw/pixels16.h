// 16-bit pixels for the software drawing routines: a surface locked whole and
// seen as rows of 16-bit words, and a pixel's 5-bit levels taken apart and put
// together with the back buffer's PixelFormat.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/pixel_format.h"
#include "platform/ddraw/ddraw.h"

namespace ktDraw {

// Locks the whole surface (DDLOCK_WAIT) on construction; Unlock() gives the
// lock back, and so does the destructor when Unlock() was not called. A null
// surface or a refused lock leaves locked() false.
class Locked16 {
 public:
  explicit Locked16(IDirectDrawSurface* surface) : surface_(surface) {
    if (!surface_) return;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    if (surface_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
      surface_ = nullptr;
      return;
    }
    bits_ = static_cast<uint8_t*>(desc.lpSurface);
    bitsPerPixel_ = desc.ddpfPixelFormat.dwRGBBitCount;
    pitchBytes_ = desc.lPitch;
    pitch_ = desc.lPitch / 2;
    width_ = static_cast<int32_t>(desc.dwWidth);
    height_ = static_cast<int32_t>(desc.dwHeight);
  }
  ~Locked16() { Unlock(); }
  Locked16(const Locked16&) = delete;
  Locked16& operator=(const Locked16&) = delete;

  void Unlock() {
    if (surface_) surface_->Unlock(nullptr);
    surface_ = nullptr;
  }

  bool locked() const { return surface_ != nullptr; }
  // True for a surface of 16 bits per pixel: only then are Row and At meaningful.
  bool sixteen() const { return bitsPerPixel_ == 16; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t pitch() const { return pitch_; }  // in pixels
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // A rectangle (right and bottom exclusive, not empty or empty) inside the surface.
  bool ContainsRect(int64_t l, int64_t t, int64_t r, int64_t b) const {
    return l >= 0 && t >= 0 && l <= r && t <= b && r <= width_ && b <= height_;
  }

  uint16_t* Row(int32_t y) const { return reinterpret_cast<uint16_t*>(bits_ + static_cast<ptrdiff_t>(y) * pitchBytes_); }
  uint16_t& At(int32_t x, int32_t y) const { return Row(y)[x]; }

 private:
  IDirectDrawSurface* surface_ = nullptr;
  uint8_t* bits_ = nullptr;
  uint32_t bitsPerPixel_ = 0;
  ptrdiff_t pitchBytes_ = 0;
  int32_t pitch_ = 0, width_ = 0, height_ = 0;
};

// A pixel's three levels in 0..31 (a 64-level green gives its top 5 bits), as
// ComponentTable holds them, and the pixel made from three such levels.
struct Levels5 {
  uint32_t r, g, b;
};

inline Levels5 LevelsOf(uint32_t pixel, const PixelFormatInfo& f = PixelFormat) {
  return {(pixel >> f.red.shift5) & 31, (pixel >> f.green.shift5) & 31, (pixel >> f.blue.shift5) & 31};
}

inline uint16_t PixelOfLevels(uint32_t r, uint32_t g, uint32_t b, const PixelFormatInfo& f = PixelFormat) {
  return static_cast<uint16_t>((r << f.red.shift5) | (g << f.green.shift5) | (b << f.blue.shift5));
}

}  // namespace ktDraw
