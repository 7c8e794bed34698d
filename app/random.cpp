/*
 * Draws pseudo-random numbers from one shared state; putting back a saved state replays the same
 * draws.
 */
#include "app/random.h"

namespace quillon {
namespace {
uint32_t g_state = 1;
}

void Srand(uint32_t seed) { g_state = seed; }

int Rand() {
  // State 1 becomes 2745024, which draws 41.
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

uint32_t RandomState() { return g_state; }

void SetRandomState(uint32_t state) { g_state = state; }

}  // namespace quillon
