// Icon pixels for the hosts (the main window's icon).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace platform {

// The icon's picture as rows top-down of 0xAARRGGBB (BGRA bytes in memory);
// opaque unless the icon's bitmap carries alpha. False for a non-icon handle.
bool IconPixels(HICON icon, int& width, int& height, std::vector<uint32_t>& bgraTopDown);

}  // namespace platform
