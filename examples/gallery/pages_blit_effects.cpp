// Blit effects: pictures drawn row by row with offsets, tiled, folded,
// stretched and mirrored.
#include <cmath>

#include "draw/blit.h"
#include "draw/effects.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

// The amount drops by one a frame from 30, reaches 0 at frame 30 and goes on to -14 at frame 44;
// then the remainder wraps and it starts at 30 again.
void Jitter(int32_t frame) { ktDraw::PutJitter(0, 80, 30 - frame % 45, Picture.photo, 0, 0, 300, 200); }

// Division and remainder run left to right, so each size holds for three frames and the round
// takes 72; the added 1 keeps the size from being zero.
void RowBlocks(int32_t frame) { ktDraw::PutRowBlocks(0, 80, 1 + frame / 3 % 24, Picture.photo, 0, 0, 300, 200); }

void SkipRows(int32_t frame) {
  const int32_t steps[] = {2, 3, 5, -3, -6};
  // Each step holds for 40 frames, so frame 130 gives index 3 and a step of -3. The 5 has to match
  // the length of steps.
  ktDraw::PutSkipRows(0, 80, steps[frame / 40 % 5], Picture.photo, 0, 0, 300, 200);
}

void Wave(int32_t frame) {
  ktDraw::PutWave(0, 80, 24, 1, 240.0f, Picture.photo, 0, 0, 300, 200, frame / 90 % 2);
}

void WaveScroll(int32_t) { ktDraw::PutWaveScroll(0, 80, 10, 3, 120.0f, 40.0f, Picture.photo, 0, 0, 300, 200); }

void TileScroll(int32_t) { ktDraw::TileScroll(30.0f, 20.0f, Picture.tile, 0, 0, 64, 48); }

void TileWave(int32_t) { ktDraw::TileWave(20, 340, 16, 4, 90.0f, 20.0f, Picture.tile, 0, 0, 64, 48); }

void Fold(int32_t) { ktDraw::PutFold(0, 80, 1, 20.0f, Picture.photo, 0, 0, 300, 200); }

// Sine and cosine with different divisors keep the width and height out of step. Both stay within
// 4 .. 124, so neither reaches zero. Subtracting half of each holds the ball's centre at (80,
// 100): frame 0 gives 64 x 124, drawn from (48, 38).
void Stretch(int32_t frame) {
  const int32_t w = 64 + static_cast<int32_t>(60 * std::sin(frame / 20.0));
  const int32_t h = 64 + static_cast<int32_t>(60 * std::cos(frame / 27.0));
  ktDraw::PutStretch(80 - w / 2, 100 - h / 2, Picture.sprite, 0, 0, 64, 64, w, h);
  ktDraw::PutSolidStretch(150, 200, Picture.photo, 100, 40, 220, 120, 140, 150);
}

void Mirror(int32_t) {
  // The remainder picks the column and the quotient the row, so mode 3 lands at (155, 190). The
  // copies are 140 x 150, which leaves gaps of 10 and 20 pixels between them.
  for (int32_t mode = 0; mode < 4; ++mode)
    ktDraw::PutMirror(5 + mode % 2 * 150, 20 + mode / 2 * 170, mode, Picture.photo, 80, 20, 220, 170);
}

const Page kPages[] = {
    {"ktDraw::PutJitter", "(0, 80, 30 falling to 0, photo, 0, 0, 300, 200)", Jitter},
    {"ktDraw::PutRowBlocks", "(0, 80, size 1..24, photo, 0, 0, 300, 200)", RowBlocks},
    {"ktDraw::PutSkipRows", "(0, 80, step 2/3/5/-3/-6, photo, 0, 0, 300, 200)", SkipRows},
    {"ktDraw::PutWave", "(0, 80, 24, 1, 240.0f, photo, ..., 0/1)", Wave},
    {"ktDraw::PutWaveScroll", "(0, 80, 10, 3, 120.0f, 40.0f, photo, ...)", WaveScroll},
    {"ktDraw::TileScroll", "(30.0f, 20.0f, tile, 0, 0, 64, 48)", TileScroll},
    {"ktDraw::TileWave", "(20, 340, 16, 4, 90.0f, 20.0f, tile, ...)", TileWave},
    {"ktDraw::PutFold", "(0, 80, 1, 20.0f, photo, 0, 0, 300, 200)", Fold},
    {"ktDraw::PutStretch, PutSolidStretch", "(x, y, ball, 0, 0, 64, 64, w, h); (150, ...)", Stretch},
    {"ktDraw::PutMirror", "(x, y, mode 0/1/2/3, photo, 80, 20, 220, 170)", Mirror},
};

}  // namespace

std::span<const Page> BlitEffectPages() { return kPages; }

}  // namespace gallery
