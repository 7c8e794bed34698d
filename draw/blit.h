// ktDraw: clipped copies and fills on the back buffer.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

using DrawObjectId = int32_t;

namespace ktDraw {

// The clip of the copies.
struct ClipState {
  int32_t ClipRect[4] = {0, 0, 0, 0};  // left, top, right, bottom; right and bottom exclusive
};
extern const ClipState& Clip;

// A copy after clipping: the destination's top-left corner and the part of the
// source rectangle that lands inside the ClipRect.
struct CopyArea {
  int32_t x, y;
  int32_t left, top, right, bottom;
};
// The copies' clipping: a right or bottom edge beyond the ClipRect is pulled
// in, a destination left of or above it starts at its edge with as many source
// columns or rows dropped. False when nothing remains (the clipped rectangle is
// inverted); an empty rectangle still gives true. The first form clips against
// the ClipRect, the second against any clip rectangle of the same layout.
bool ClipCopy(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom, CopyArea& area);
bool ClipCopy(const int32_t (&clip)[4], int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
              int32_t bottom, CopyArea& area);
// The same clipping on 64-bit edges, in place, against the ClipRect.
bool ClipToClipRect(int64_t& x, int64_t& y, int64_t& left, int64_t& top, int64_t& right, int64_t& bottom);

// Copies clipped against the ClipRect: keyed (Put, PutOn) leave out the source
// object's transparent pixels, solid ones copy every pixel.
void Put(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutSolid(int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutOn(DrawObjectId destination, int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top,
           int32_t right, int32_t bottom);
void PutSolidOn(DrawObjectId destination, int32_t x, int32_t y, DrawObjectId id, int32_t left, int32_t top,
                int32_t right, int32_t bottom);
// The back buffer's rectangle into object id at (0, 0), not clipped.
void Capture(DrawObjectId id, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Colour fills with the blitter, not clipped against the ClipRect.
HRESULT ClearScreen();
void ClearObject(DrawObjectId id);
void ClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void ClearBorder(int32_t left, int32_t top, int32_t right, int32_t bottom);
void WhiteScreen();
void WhiteRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color);

// Half-and-half blend of the clipped rectangle with a raw 16-bit colour; 0
// when the back buffer cannot be locked.
int TintRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color);
// Inverts the rectangle through the back buffer's GDI drawing context.
HRESULT InvertArea(int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace ktDraw
