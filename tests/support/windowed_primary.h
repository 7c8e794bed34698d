// A windowed primary surface as the display set-up makes one: the primary
// with a clipper bound to the main window, which the surface then holds.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw/ddraw.h"

namespace testsupport {

inline IDirectDrawSurface* MakeWindowedPrimary(IDirectDraw* dd, HWND window) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* primary = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  EXPECT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  if (!primary || !clipper) return primary;
  clipper->SetHWnd(0, window);
  primary->SetClipper(clipper);
  clipper->Release();
  return primary;
}

}  // namespace testsupport
