// Software pixel effects: smoke, blur, zoom, mosaic and noise.
#include <cmath>

#include "draw/blit.h"
#include "draw/pixel_effects.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

// A ball going to and fro along the bottom, for the smoke to rise from.
void Burner(int32_t frame) {
  // 118 centres the 64-pixel ball in a width of 300, and the sine carries it up to 120 to either
  // side.
  const int32_t x = 118 + static_cast<int32_t>(120 * std::sin(frame / 25.0));
  ktDraw::Put(x, 290, Picture.sprite, 0, 0, 64, 64);
}

void Smoke(int32_t frame) {
  Burner(frame);
  ktDraw::Smoke(0, 20, 300, 340);
}

void SmokeFade(int32_t frame) {
  Burner(frame);
  ktDraw::SmokeFade(0, 1, 1, 0, 20, 300, 340);
}

void Blur(int32_t frame) {
  ktDraw::Put(0, 80, Picture.photo, 0, 0, 300, 200);
  // One to ten passes, each count held for 20 frames. Every pass works on the result of the one
  // before, so the photo is put down afresh first; its left half stays sharp for comparison.
  const int32_t times = 1 + frame / 20 % 10;
  for (int32_t i = 0; i < times; ++i) ktDraw::Blur(150, 80, 150, 200);
}

void BlurFade(int32_t frame) {
  // The unequal divisors make the ball wander instead of following one ellipse. Its corner stays
  // within 8 .. 228 and 30 .. 250, so the whole ball remains inside the 300 x 360 area given to
  // BlurFade.
  const int32_t x = 118 + static_cast<int32_t>(110 * std::sin(frame / 19.0));
  const int32_t y = 140 + static_cast<int32_t>(110 * std::cos(frame / 13.0));
  ktDraw::Put(x, y, Picture.sprite, 0, 0, 64, 64);
  ktDraw::BlurFade(1, 1, 1, 0, 0, 300, 360);
}

void Zoom2(int32_t) {
  ktDraw::Put(0, 0, Picture.photo, 0, 0, 300, 200);
  ktDraw::Put(0, 200, Picture.photo, 0, 40, 300, 200);
  ktDraw::Zoom2(20, 120, 60, 60, 0);
  ktDraw::Zoom2(160, 120, 60, 60, 1);
}

void Zoom4(int32_t frame) {
  ktDraw::Put(0, 0, Picture.photo, 0, 0, 300, 200);
  ktDraw::Put(0, 200, Picture.photo, 0, 40, 300, 200);
  // The left edge swings over 20 .. 180. Magnified four times, 25 pixels become 100, so a box
  // starting at x ends no further right than 280.
  ktDraw::Zoom4(100 + static_cast<int32_t>(80 * std::sin(frame / 40.0)), 95, 25, 25, 0);
}

void Mosaic(int32_t frame) {
  ktDraw::Put(0, 40, Picture.photo, 0, 0, 300, 200);
  ktDraw::Put(0, 240, Picture.photo, 0, 80, 300, 200);
  const int32_t x = 150 + static_cast<int32_t>(90 * std::cos(frame / 35.0));
  // The block size grows from 2 to 10, each held for 30 frames, while the centre swings between 60
  // and 240.
  ktDraw::CircleMosaic(x, 180, 70, 2 + frame / 30 % 9);
}

void Noise(int32_t) {
  ktDraw::Put(0, 40, Picture.photo, 0, 0, 300, 200);
  ktDraw::Noise(3, 0, 40, 300, 200);
}

void Noise3(int32_t) {
  ktDraw::Put(0, 40, Picture.photo, 0, 0, 300, 200);
  ktDraw::Noise3(4, 0, 2, 0, 40, 300, 200);
}

// The pages marked true draw nothing but a ball before their effect; the others lay the photo down
// again on every call and leave the field out.
const Page kPages[] = {
    {"ktDraw::Smoke", "(0, 20, 300, 340)", Smoke, true},
    {"ktDraw::SmokeFade", "(0, 1, 1, 0, 20, 300, 340)", SmokeFade, true},
    {"ktDraw::Blur", "(150, 80, 150, 200), 1 to 10 times", Blur},
    {"ktDraw::BlurFade", "(1, 1, 1, 0, 0, 300, 360)", BlurFade, true},
    {"ktDraw::Zoom2", "(20, 120, 60, 60, 0), (160, 120, 60, 60, 1)", Zoom2},
    {"ktDraw::Zoom4", "(x, 95, 25, 25, 0)", Zoom4},
    {"ktDraw::CircleMosaic", "(x, 180, 70, block 2..10)", Mosaic},
    {"ktDraw::Noise", "(3, 0, 40, 300, 200)", Noise},
    {"ktDraw::Noise3", "(4, 0, 2, 0, 40, 300, 200)", Noise3},
};

}  // namespace

std::span<const Page> PixelEffectPages() { return kPages; }

}  // namespace gallery
