/*
 * Keeps the blending blits' shared state in one function-local static, built on first use and
 * overwritten by a reset.
 */
#include "draw/blend_state.h"

#include "draw/blend.h"

namespace ktDraw {
namespace blend {

State& CurrentState() {
  static State state;
  return state;
}

}  // namespace blend

// This drops the tunnel table as well, so PutTunnel returns 0 until MakeTunnel runs again.
void ResetBlendState() { blend::CurrentState() = blend::State{}; }

int32_t GlowPosition() { return blend::CurrentState().glowPosition; }

}  // namespace ktDraw
