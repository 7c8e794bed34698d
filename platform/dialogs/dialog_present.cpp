// Showing dialogs: the main window's frames with every visible dialog drawn
// over them. While a dialog is shown the primary surface's frames come here
// first; when nothing else presents (no frames run while a dialog is open),
// a change to a dialog presents the last frame again with the dialog over it.
#include <algorithm>
#include <cstring>

#include "platform/dialogs/dialog_record.h"
#include "platform/dialogs/presented_frame.h"
#include "platform/host/host.h"

namespace platform::dialogs {
namespace {

// Copies `d`'s window onto a frame at the dialog's place, clipped to the frame.
void DrawOver(uint8_t* frame, int32_t pitch, int32_t width, int32_t height, const PixelLayout& layout,
              const Dialog& d) {
  if (!(d.window.layout == layout)) return;
  const int32_t bpp = static_cast<int32_t>(BytesPerPixel(layout));
  const int32_t left = std::max(0, d.x), right = std::min(width, d.x + d.window.width);
  if (right <= left) return;
  for (int32_t y = std::max(0, d.y); y < std::min(height, d.y + d.window.height); ++y) {
    const uint8_t* src = d.window.bits + static_cast<ptrdiff_t>(y - d.y) * d.window.pitch +
                         static_cast<ptrdiff_t>(left - d.x) * bpp;
    std::memcpy(frame + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(left) * bpp, src,
                static_cast<size_t>((right - left) * bpp));
  }
}

void PresentComposed(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, const PixelLayout& layout) {
  std::vector<uint8_t>& composed = State().composed;
  const int32_t rowBytes = width * static_cast<int32_t>(BytesPerPixel(layout));
  composed.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(composed.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes),
                pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(rowBytes));
  for (const Dialog* d : VisibleDialogs()) DrawOver(composed.data(), rowBytes, width, height, layout, *d);
  host::Current().PresentClientArea(composed.data(), rowBytes, width, height, layout);
}

// The main window's client size, for a backdrop when no frame was presented yet.
bool ClientSize(int32_t& width, int32_t& height) {
  RECT r{};
  if (!ClientAreaOnScreen(MainHostWindow(), &r)) return false;
  width = r.right - r.left;
  height = r.bottom - r.top;
  return width > 0 && height > 0;
}

}  // namespace

void PresentWithDialogs() {
  PresentedFrame last;
  if (!LastPresentedClientArea(last)) {
    // Nothing shown yet: the dialogs over a black client area.
    const std::vector<Dialog*> shown = VisibleDialogs();
    if (shown.empty()) return;
    last.layout = shown.front()->window.layout;
    if (!ClientSize(last.width, last.height)) {
      last.width = shown.front()->x + shown.front()->window.width;
      last.height = shown.front()->y + shown.front()->window.height;
    }
    last.pitch = last.width * static_cast<int32_t>(BytesPerPixel(last.layout));
    last.pixels.assign(static_cast<size_t>(last.pitch) * static_cast<size_t>(last.height), 0);
  }
  PresentComposed(last.pixels.data(), last.pitch, last.width, last.height, last.layout);
}

void UpdateOverlay() {
  const bool any = !VisibleDialogs().empty();
  SetClientAreaPresenter(any ? &PresentComposed : nullptr);
  if (any) {
    PresentWithDialogs();
    return;
  }
  // The last frame again without the dialog that was over it; a black client
  // area when none was presented yet (a box at start-up).
  PresentedFrame last;
  if (!LastPresentedClientArea(last)) {
    if (!ClientSize(last.width, last.height)) return;
    last.layout = host::Current().DisplayLayout();
    last.pitch = last.width * static_cast<int32_t>(BytesPerPixel(last.layout));
    last.pixels.assign(static_cast<size_t>(last.pitch) * static_cast<size_t>(last.height), 0);
  }
  host::Current().PresentClientArea(last.pixels.data(), last.pitch, last.width, last.height, last.layout);
}

}  // namespace platform::dialogs
