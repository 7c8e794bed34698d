// What the primary surface last showed of the main window's client area, and
// a way to put something over every frame it shows: the dialogs' overlay.
// Both are defined beside the primary's presentation (platform/ddraw/surface.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixel_buffer.h"

namespace platform {

struct PresentedFrame {
  std::vector<uint8_t> pixels;  // rows `pitch` bytes apart
  int32_t width = 0, height = 0, pitch = 0;
  PixelLayout layout;
};

// A copy of the client-area pixels the primary surface presented last, read
// from the primary as it is now; false when no live primary has presented.
bool LastPresentedClientArea(PresentedFrame& out);

// While set, the primary hands every client-area frame to `presenter` instead
// of the host; null gives the frames to the host again.
using ClientAreaPresenter = void (*)(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                                     const PixelLayout& layout);
void SetClientAreaPresenter(ClientAreaPresenter presenter);

}  // namespace platform
