// ktDraw: blit effects — a rectangle of a draw object drawn onto the back
// buffer distorted, almost all of them row by row through the clipped copies.
// Animated members keep their own phase between calls.
#pragma once

#include <cstdint>

using DrawObjectId = int32_t;

namespace ktDraw {

// Each source row shifted sideways by a random amount in -amount .. amount-1.
void PutJitter(int32_t x, int32_t y, int32_t amount, DrawObjectId id, int32_t left, int32_t top, int32_t right,
               int32_t bottom);
// Every size-th source row repeated size times downward.
void PutRowBlocks(int32_t x, int32_t y, int32_t size, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);
// Only some rows: every step-th (step > 0) or with random gaps of 1 to -step (step < 0).
void PutSkipRows(int32_t x, int32_t y, int32_t step, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                 int32_t bottom);
// Rows shifted by a cosine wave that moves with the angle speed.
void PutWave(int32_t x, int32_t y, int32_t amplitude, int32_t divisor, float speed, DrawObjectId id, int32_t left,
             int32_t top, int32_t right, int32_t bottom, int32_t alternate);
// The wave over a picture that scrolls upward through itself.
void PutWaveScroll(int32_t x, int32_t y, int32_t amplitude, int32_t divisor, float angleSpeed, float scrollSpeed,
                   DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle as a tile over the whole display, drifting.
void TileScroll(float xSpeed, float ySpeed, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Display rows firstRow .. endRow-1 filled with waving, scrolling tile rows.
void TileWave(int32_t firstRow, int32_t endRow, int32_t amplitude, int32_t divisor, float angleSpeed,
              float scrollSpeed, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A rolling vertical fold of the rectangle's rows.
void PutFold(int32_t x, int32_t y, int32_t direction, float speed, DrawObjectId id, int32_t left, int32_t top,
             int32_t right, int32_t bottom);
// The rectangle stretched to width x height, keyed or solid.
void PutStretch(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                int32_t width, int32_t height);
void PutSolidStretch(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, int32_t width, int32_t height);
// A software copy of 16-bit pixels skipping raw 0: mode 0 as is, 1 mirrored
// left to right, 2 upside down, 3 both.
void PutMirror(int32_t x, int32_t y, int32_t mode, DrawObjectId id, int32_t left, int32_t top, int32_t right,
               int32_t bottom);

// Every animated member's phase back to its start value.
void ResetEffects();

}  // namespace ktDraw
