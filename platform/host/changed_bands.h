// The parts of a picture that changed, as a few rectangles for the display
// server: rows with changes that lie close together make one band as wide as
// their changes, so a frame where a few sprites moved costs the server a few
// small copies rather than the whole picture.
#pragma once

#include "platform/host/rgb565_expansion.h"

namespace host {

struct Band {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
};

// Rows closer than this many unchanged rows join one band.
inline constexpr int kBandGapRows = 8;

// Writes the bands covering every changed pixel of `rows` (`height` of them)
// into `bands` and gives their count, at most `maxBands` (past that, the
// last band grows to take the rest; `maxBands` is at least 1); 0 when no
// row changed.
int ChangedBands(const RowSpan* rows, int height, Band* bands, int maxBands);

}  // namespace host
