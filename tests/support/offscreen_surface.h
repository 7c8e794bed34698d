// An off-screen surface of a given size in the display's pixel layout, for
// tests that draw into one and read it back.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw/ddraw.h"

namespace testsupport {

inline IDirectDrawSurface* MakeOffscreenSurface(IDirectDraw* dd, int width, int height) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface* surface = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  return surface;
}

}  // namespace testsupport
