// The frame-rate readout and the small text it is drawn in.
#include <cmath>

#include "app/shell.h"
#include "draw/blit.h"
#include "draw/fps.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

void Bounce(int32_t frame) {
  const int32_t x = 118 + static_cast<int32_t>(110 * std::sin(frame / 23.0));
  // The absolute value folds the cosine, so the drawn y stays within 30 .. 150, with a sharp turn
  // at 30 and a smooth one at 150.
  const int32_t y = 150 + static_cast<int32_t>(std::fabs(120 * std::cos(frame / 17.0)));
  ktDraw::Put(x, y - 120, Picture.sprite, 0, 0, 64, 64);
}

void Fps(int32_t frame) {
  Bounce(frame);
  ktDraw::ShowFps();
}

void SmallText(int32_t) {
  ktDraw::PutSmallText(20, 60, "PutSmallText: one line of small text");
  ktDraw::PutSmallText(20, 90, "小さな文字も日本語も、この一行で。");
  ktDraw::PutSmallText(20, 120, "white on navy, cells filled");
}

void Print(int32_t frame) {
  ktDraw::PrintText(20, 60, "frame %d of this page", frame);
  ktDraw::PrintText(20, 90, "last frame took %.3f seconds", Shell.FrameSeconds);
  // The unsigned product wraps modulo 2^32, which is well defined, and soon fills all eight
  // digits: frame 1 prints 9E3779B1. The two string fields show padding on the right and on the
  // left to six characters.
  ktDraw::PrintText(20, 120, "%08X %-6s|%6s|", static_cast<unsigned>(frame * 2654435761u), "left", "right");
}

const Page kPages[] = {
    {"ktDraw::ShowFps", "()", Fps},
    {"ktDraw::PutSmallText", "(20, 60, \"PutSmallText: ...\")", SmallText},
    {"ktDraw::PrintText", "(20, 60, \"frame %d of this page\", frame)", Print},
};

}  // namespace

// The span only refers to kPages, which lives as long as the program, so callers may keep it.
std::span<const Page> ReadoutPages() { return kPages; }

}  // namespace gallery
