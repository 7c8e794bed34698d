// The reference the glow's tests compare PutGlow with: the same arguments,
// the running NoiseTable position passed in and moved on.
#pragma once

#include <cstdint>

using DrawObjectId = int32_t;

namespace glowreference {

int PutGlow(int32_t& position, int32_t x, int32_t y, int32_t shiftRed, int32_t shiftGreen, int32_t shiftBlue,
            int32_t directions, int32_t drawSource, DrawObjectId id, int32_t l, int32_t t, int32_t r, int32_t b);

}  // namespace glowreference
