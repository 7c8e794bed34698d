// The window icon handed to the host.
#include "platform/window_registry.h"

namespace platform {

void FillIconSpec(HICON icon, host::WindowSpec& spec) {
  (void)icon;
  spec.iconWidth = 0;
  spec.iconHeight = 0;
  spec.iconPixels.clear();
}

}  // namespace platform
