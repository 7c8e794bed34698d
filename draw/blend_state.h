// What the blending blits keep between calls, in one record: the glow's
// running position in NoiseTable and the tunnel table.
#pragma once

#include <cstdint>
#include <vector>

namespace ktDraw::blend {

// One entry per output pixel: u in the low 16 bits, v in the high 16 bits,
// both already wrapped to the texture.
struct TunnelTable {
  std::vector<uint32_t> entries;
  int32_t width = 0, height = 0;                 // the output; 0 before MakeTunnel
  int32_t textureWidth = 0, textureHeight = 0;
};

struct State {
  int32_t glowPosition = 0;  // from 0 to 9999
  TunnelTable tunnel;
};

State& CurrentState();

}  // namespace ktDraw::blend
