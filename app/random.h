// The system layer's random generator, the program's one, shared by the game, the
// transitions, the effects and the sound echo: state = state * 214013 + 2531011
// (mod 2^32), each draw gives (state >> 16) & 0x7FFF, so 0 to 32767.
#pragma once

#include <cstdint>

namespace quillon {

void Srand(uint32_t seed);
int Rand();
uint32_t RandomState();
void SetRandomState(uint32_t state);

}  // namespace quillon
