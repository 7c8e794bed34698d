/*
 * Makes one pass down the rows, growing the latest band or opening the next.
 */
#include "platform/host/changed_bands.h"

#include <algorithm>

namespace host {

int ChangedBands(const RowSpan* rows, int height, Band* bands, int maxBands) {
  int count = 0;
  for (int y = 0; y < height; ++y) {
    const RowSpan& row = rows[y];
    if (row.left >= row.right) continue;
    Band* last = count > 0 ? &bands[count - 1] : nullptr;
    // With a gap of 8, a band whose bottom is 5 takes in row 12 but not 13.
    if (last && (y - last->bottom < kBandGapRows || count == maxBands)) {
      last->left = std::min(last->left, row.left);
      last->right = std::max(last->right, row.right);
      last->bottom = y + 1;
      continue;
    }
    bands[count++] = Band{row.left, y, row.right, y + 1};
  }
  return count;
}

}  // namespace host
