// The window icon handed to the host.
#include "platform/gdi/icon.h"
#include "platform/window_registry.h"

namespace platform {

void FillIconSpec(HICON icon, host::WindowSpec& spec) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (icon && IconPixels(icon, width, height, pixels)) {
    spec.iconWidth = width;
    spec.iconHeight = height;
    spec.iconPixels = std::move(pixels);
  } else {
    spec.iconWidth = 0;
    spec.iconHeight = 0;
    spec.iconPixels.clear();
  }
}

}  // namespace platform
