/*
 * Cuts an effect's rectangle, checks and locks the back buffer, and hands out noise values.
 * PrepareSixteenBit cuts the rectangle before it locks, so an empty area never costs a lock. The
 * noise position outlives each call, so successive effects continue through the table until
 * ResetPixelEffects puts it back to 0.
 */
#include "draw/pixel_effects_common.h"

#include <algorithm>

#include "draw/blit.h"
#include "draw/lookup_tables.h"
#include "draw/pixel_effects.h"
#include "draw/records.h"

namespace ktDraw {

PixelEffectsState PixelEffectsRecord;
const PixelEffectsState& PixelEffects = PixelEffectsRecord;

void ResetPixelEffects() { PixelEffectsRecord = PixelEffectsState{}; }

EffectArea ClipEffectArea(int64_t x, int64_t y, int64_t width, int64_t height, int32_t surfaceWidth,
                          int32_t surfaceHeight) {
  int64_t left = x, top = y, right = x + width, bottom = y + height;
  // The rectangle serves as its own source, so what remains afterwards is read as x, y plus the
  // extents right - left and bottom - top.
  if (!ClipToClipRect(x, y, left, top, right, bottom)) return {};
  const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  const int64_t r = std::min<int64_t>(x + (right - left), surfaceWidth);
  const int64_t b = std::min<int64_t>(y + (bottom - top), surfaceHeight);
  if (r <= l || b <= t) return {};
  return {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
}

int PrepareSixteenBit(LockedSurface& back, int32_t x, int32_t y, int32_t width, int32_t height, EffectArea& area) {
  if (!SixteenBitTablesReady() || !back.Described() || !back.Sixteen()) return 0;
  area = ClipEffectArea(x, y, width, height, back.Width(), back.Height());
  if (area.Empty()) return 1;
  return back.Lock() ? -1 : 0;
}

uint8_t NextNoise() {
  int32_t& at = PixelEffectsRecord.noisePosition;
  if (at < 0 || at >= 10000) at = 0;
  const uint8_t n = TablesRecord.NoiseTable[at];
  // Position 9999 is followed by 0, which keeps the next index inside the table.
  at = (at + 1) % 10000;
  return n;
}

}  // namespace ktDraw
