// The distorting blending blits: ripple, rotations with zoom and tiling, the
// receding floor, smear, displacement map, tunnel and glow.
#include <cmath>

#include "draw/blend.h"
#include "draw/blit.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

constexpr int32_t kBall = 64;

// Over the photo itself, so that the gaps between moved pixels show it.
void Ripple(int32_t frame) {
  DrawTiles();
  ktDraw::Put(0, 80, Picture.photo, 0, 0, 300, 200);
  // Swings between 1 and -1, starting at 1, and repeats about every 75 frames.
  const float swell = static_cast<float>(std::cos(frame / 12.0));
  ktDraw::PutRipple(0, 80, 4, 25, 1, swell, 0.5f, Picture.photo, 0, 0, 300, 200);
}

void Rotate(int32_t frame) {
  DrawTiles();
  // Two degrees a frame, wrapped to 0..358: a full turn takes 180 frames.
  ktDraw::PutRotate(Picture.photo, 0, 0, 300, kPageBottom, frame * 2 % 360, 0, 0, 300, 200);
}

void RotateTile(int32_t frame) {
  // The integer division moves the angle one step every second frame: frames 0 and 1 give 200,
  // frame 2 gives 201.
  ktDraw::PutRotateTile(Picture.tile, 0, 0, 300, kPageBottom, 200 + frame / 2, 0, 0, 64, 48);
}

void RotateZoom(int32_t) {
  DrawTiles();
  ktDraw::PutRotateZoom(Picture.photo, 0, 0, 300, kPageBottom, -45, 1.5f, 0, 0, 300, 200);
}

void RotateZoomTile(int32_t) {
  ktDraw::PutRotateZoomTile(Picture.tile, 0, 0, 300, kPageBottom, 10, 0.6f, 0, 0, 64, 48);
}

// The photo's sky above, the floor below it.
void Floor(int32_t) {
  // Only the photo's top 160 rows are drawn, so it ends exactly where the floor's window begins.
  ktDraw::Put(0, 0, Picture.photo, 0, 0, 300, 160);
  ktDraw::PutFloor(Picture.texture, 0, 160, 300, kPageBottom, 15, 0.2f, 0.01f, 1.0f, 0.8f, 1.2f, 0, 0, 64, 64);
  ktDraw::PutSmallText(4, 4, "id: bricks (0, 0, 64, 64)");
  ktDraw::PutSmallText(4, 20, "window (0, 160, 300, 360)");
}

void Smear(int32_t frame) {
  DrawTiles();
  // Starts at 150, the middle of the 300-pixel photo, and stays between 10 and 290.
  const int32_t position = 150 + static_cast<int32_t>(140 * std::sin(frame / 30.0));
  ktDraw::PutSmear(0, 80, 1, position, 5, Picture.photo, 0, 0, 300, 200);
}

// The map's rings, moving over the photo, push its pixels up.
void Displace(int32_t frame) {
  DrawTiles();
  // PutDisplace is given only the map, so the photo must already be in the back buffer. The map's
  // top stays between 86 and 146, which keeps its 128 rows within the photo's rows 80 to 279.
  ktDraw::Put(0, 80, Picture.photo, 0, 0, 300, 200);
  const int32_t x = 86 + static_cast<int32_t>(90 * std::sin(frame / 35.0));
  const int32_t y = 116 + static_cast<int32_t>(30 * std::cos(frame / 23.0));
  ktDraw::PutDisplace(x, y, 0.5f, Picture.waves, 0, 0, 128, 128);
}

// The tunnel table made with each shape in turn, seen through PutTunnel.
void MakeTunnel(int32_t frame) {
  // Frames 0 to 59 show shape 0, 60 to 119 shape 1, 120 to 179 shape 2, and frame 180 starts again
  // at 0.
  const int32_t shape = frame / 60 % 3;
  // The table is made only when the shape changes, not on each frame. Frame 0 qualifies too, so
  // the page never starts with a table left by another.
  if (frame % 60 == 0) ktDraw::MakeTunnel(64, 64, 300, 400, 150, 200, 16.0f, 0.25f, shape, 0);
  ktDraw::PutTunnel(0, 0, 0, frame, Picture.texture);
  ktDraw::PrintText(4, 4, "shape %d", shape);
}

void Tunnel(int32_t frame) {
  // PutTunnel takes no table argument and uses the one made last. The page before may have left
  // any of the three shapes, so this page makes its own on its first frame.
  if (frame == 0) ktDraw::MakeTunnel(64, 64, 300, 400, 150, 200, 16.0f, 0.25f, 0, 0);
  ktDraw::PutTunnel(0, 0, frame, 3 * frame, Picture.texture);
}

void Glow(int32_t frame) {
  // Nothing is drawn behind the balls: the page relies on Frame clearing the screen, as its row
  // leaves keepsPicture false.
  for (int32_t i = 0; i < 3; ++i) {
    const POINT p = BallAt(frame, i);
    ktDraw::PutGlow(p.x, p.y, 1, 2, 0, ktDraw::kGlowUp | ktDraw::kGlowDown | ktDraw::kGlowLeft | ktDraw::kGlowRight,
                    1, Picture.sprite, 0, 0, kBall, kBall);
  }
}

// The argument strings are only label text, so a changed call above needs its row changed by hand.
// Row order is the order of showing within this group.
const Page kPages[] = {
    {"ktDraw::PutRipple", "(0, 80, 4, 25, 1, cos(t), 0.5f, photo, ...)", Ripple},
    {"ktDraw::PutRotate", "(photo, 0, 0, 300, 360, angle, 0, 0, 300, 200)", Rotate},
    {"ktDraw::PutRotateTile", "(tile, 0, 0, 300, 360, 200 + t, 0, 0, 64, 48)", RotateTile},
    {"ktDraw::PutRotateZoom", "(photo, 0, 0, 300, 360, -45, 1.5f, ...)", RotateZoom},
    {"ktDraw::PutRotateZoomTile", "(tile, 0, 0, 300, 360, 10, 0.6f, 0, 0, 64, 48)", RotateZoomTile},
    {"ktDraw::PutFloor", "(id, window, 15, .2f, .01f, 1, .8f, 1.2f, rect)", Floor},
    {"ktDraw::PutSmear", "(0, 80, 1, position, 5, photo, 0, 0, 300, 200)", Smear},
    {"ktDraw::PutDisplace", "(x, y, 0.5f, rings, 0, 0, 128, 128)", Displace},
    {"ktDraw::MakeTunnel", "(64, 64, 300, 400, 150, 200, 16, .25f, shape, 0)", MakeTunnel},
    {"ktDraw::PutTunnel", "(0, 0, t, 3t, bricks)", Tunnel},
    {"ktDraw::PutGlow", "(x, y, 1, 2, 0, all four sides, 1, ball, ...)", Glow},
};

}  // namespace

// The span points into the static array without copying it, so it stays valid after the return.
std::span<const Page> BlendDistortionPages() { return kPages; }

}  // namespace gallery
