// Blending blits: translucency, level fades, added light and shadow, channel
// masks, brightness, blur and greyscale, worked out on the processor over the
// 16-bit display the gallery runs on. The two-picture members draw balls or
// the photo over the page; the one-picture members show the photo's top as
// it is and, below it, the same rows through the member.
#include "draw/blend.h"
#include "draw/blit.h"
#include "draw/pixel_effects.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

constexpr int32_t kBall = 64;

// Each of the three balls drawn by put(x, y).
template <typename Put>
void Balls(int32_t frame, Put&& put) {
  for (int32_t i = 0; i < 3; ++i) {
    const POINT p = BallAt(frame, i);
    put(p.x, p.y);
  }
}

// Rows 10 .. 190 of the photo at the top as they are; the member draws the
// same rows at (0, 180).
constexpr int32_t kBelow = 180;
void Original() { ktDraw::PutSolid(0, 0, Picture.photo, 0, 10, 300, 190); }

// A level that runs 0 .. 31 and back, a step a frame.
int32_t Swing(int32_t frame) { return frame % 64 < 32 ? frame % 64 : 63 - frame % 64; }

void Half(int32_t frame) {
  DrawBackdrop();
  Balls(frame, [](int32_t x, int32_t y) { ktDraw::PutHalf(x, y, Picture.sprite, 0, 0, kBall, kBall); });
}

void Alpha(int32_t frame) {
  DrawBackdrop();
  Balls(frame, [](int32_t x, int32_t y) { ktDraw::PutAlpha(x, y, 0.3f, Picture.sprite, 0, 0, kBall, kBall); });
}

void Alpha3(int32_t frame) {
  DrawBackdrop();
  Balls(frame, [](int32_t x, int32_t y) {
    ktDraw::PutAlpha3(x, y, 0.2f, 0.5f, 0.9f, Picture.sprite, 0, 0, kBall, kBall);
  });
}

void AlphaGradient(int32_t) {
  DrawTiles();
  ktDraw::PutAlphaGradient(0, 80, 0.2f, 0.4f, 0.6f, 1, 5, 5, Picture.photo, 0, 0, 300, 200);
}

void Fade(int32_t frame) {
  DrawTiles();
  const int32_t level = Swing(frame);
  ktDraw::PutFade(0, 80, level, Picture.photo, 0, 0, 300, 200);
  ktDraw::PrintText(4, 4, "level %d", level);
}

void Fade3(int32_t) {
  DrawTiles();
  ktDraw::PutFade3(0, 80, 5, 18, 27, Picture.photo, 0, 0, 300, 200);
}

void FadeGradient(int32_t) {
  DrawTiles();
  ktDraw::PutFadeGradient(0, 80, 4, 8, 12, 0, 3, 8, Picture.photo, 0, 0, 300, 200);
}

void Add(int32_t frame) {
  DrawBackdrop();
  Balls(frame, [](int32_t x, int32_t y) { ktDraw::PutAdd(x, y, Picture.sprite, 0, 0, kBall, kBall); });
}

void AddLevel(int32_t frame) {
  DrawBackdrop();
  Balls(frame, [](int32_t x, int32_t y) { ktDraw::PutAddLevel(x, y, 0.7f, Picture.sprite, 0, 0, kBall, kBall); });
}

void Sub(int32_t frame) {
  DrawBackdrop();
  Balls(frame, [](int32_t x, int32_t y) { ktDraw::PutSub(x, y, Picture.sprite, 0, 0, kBall, kBall); });
}

// Put and PutSmooth side by side, then the same pair again with their left
// edges magnified four times.
void Smooth(int32_t) {
  DrawBackdrop();
  for (int32_t y : {16, 150}) {
    ktDraw::Put(40, y, Picture.sprite, 0, 0, kBall, kBall);
    ktDraw::PutSmooth(190, y, Picture.sprite, 0, 0, kBall, kBall);
  }
  // Each box magnifies 30 x 45 pixels from 20 left of a ball's edge to 120 x 180.
  ktDraw::Zoom4(20, 160, 30, 45, 0);
  ktDraw::Zoom4(170, 160, 30, 45, 0);
  ktDraw::PutSmallText(44, 84, "Put");
  ktDraw::PutSmallText(184, 84, "PutSmooth");
}

void Channels(int32_t) {
  Original();
  ktDraw::PutChannels(0, kBelow, 1, 0, 1, Picture.photo, 0, 10, 300, 190);
}

void Bright(int32_t) {
  Original();
  ktDraw::PutBright(0, kBelow, 1.7f, Picture.photo, 0, 10, 300, 190);
}

void Bright3(int32_t) {
  Original();
  ktDraw::PutBright3(0, kBelow, 0.5f, 1.5f, 1.0f, Picture.photo, 0, 10, 300, 190);
}

void Dark(int32_t) {
  Original();
  ktDraw::PutDark(0, kBelow, 20, Picture.photo, 0, 10, 300, 190);
}

void Dark3(int32_t) {
  Original();
  ktDraw::PutDark3(0, kBelow, 10, 20, 30, Picture.photo, 0, 10, 300, 190);
}

void Blur(int32_t) {
  Original();
  ktDraw::PutBlur(0, kBelow, 3, Picture.photo, 0, 10, 300, 190);
}

void Grey(int32_t) {
  Original();
  ktDraw::PutGrey(0, kBelow, Picture.photo, 0, 10, 300, 190);
}

const Page kPages[] = {
    {"ktDraw::PutHalf", "(x, y, ball, 0, 0, 64, 64)", Half},
    {"ktDraw::PutAlpha", "(x, y, 0.3f, ball, 0, 0, 64, 64)", Alpha},
    {"ktDraw::PutAlpha3", "(x, y, 0.2f, 0.5f, 0.9f, ball, 0, 0, 64, 64)", Alpha3},
    {"ktDraw::PutAlphaGradient", "(0, 80, .2f, .4f, .6f, 1, 5, 5, photo, ...)", AlphaGradient},
    {"ktDraw::PutFade", "(0, 80, level 0..31, photo, 0, 0, 300, 200)", Fade},
    {"ktDraw::PutFade3", "(0, 80, 5, 18, 27, photo, 0, 0, 300, 200)", Fade3},
    {"ktDraw::PutFadeGradient", "(0, 80, 4, 8, 12, 0, 3, 8, photo, ...)", FadeGradient},
    {"ktDraw::PutAdd", "(x, y, ball, 0, 0, 64, 64)", Add},
    {"ktDraw::PutAddLevel", "(x, y, 0.7f, ball, 0, 0, 64, 64)", AddLevel},
    {"ktDraw::PutSub", "(x, y, ball, 0, 0, 64, 64)", Sub},
    {"ktDraw::PutSmooth", "(190, y, ball, 0, 0, 64, 64); below, Zoom4", Smooth},
    {"ktDraw::PutChannels", "(0, 180, 1, 0, 1, photo, 0, 10, 300, 190)", Channels},
    {"ktDraw::PutBright", "(0, 180, 1.7f, photo, 0, 10, 300, 190)", Bright},
    {"ktDraw::PutBright3", "(0, 180, .5f, 1.5f, 1.0f, photo, ...)", Bright3},
    {"ktDraw::PutDark", "(0, 180, 20, photo, 0, 10, 300, 190)", Dark},
    {"ktDraw::PutDark3", "(0, 180, 10, 20, 30, photo, 0, 10, 300, 190)", Dark3},
    {"ktDraw::PutBlur", "(0, 180, 3, photo, 0, 10, 300, 190)", Blur},
    {"ktDraw::PutGrey", "(0, 180, photo, 0, 10, 300, 190)", Grey},
};

}  // namespace

std::span<const Page> BlendingPages() { return kPages; }

}  // namespace gallery
