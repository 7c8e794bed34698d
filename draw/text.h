// ktDraw: text passes on the back buffer.
#pragma once

#include <cstdint>

namespace ktDraw {

// The font record: allocated by Screen, freed by ktSystem::Shutdown.
void AllocateFontRecord();
void FreeFontRecord();

}  // namespace ktDraw
