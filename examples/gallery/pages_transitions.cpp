// Scene transitions: the old picture kept in the Screen sprite and drawn away
// (a reveal) or drawn over the frame (a cover) by Present.
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/present.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"

namespace gallery {
namespace {

constexpr DrawObjectId kScreenSprite = 1;

// The picture that a transition takes away or brings in.
void OldPicture() {
  ktDraw::ClearScreen();
  ktDraw::Put(0, 0, Picture.photo, 0, 0, 300, 200);
  ktDraw::Put(0, 200, Picture.photo, 0, 0, 300, 200);
  ktDraw::PutSmallText(110, 190, "the old picture");
}

void NewPicture() { DrawTiles(); }

struct TransitionCycle {
  int32_t type = -1;
};
TransitionCycle g_reveal;

// Every two seconds the next of the types 0 (kPatternTiles) to 12
// (kShrinkRight), ten steps long.
void Reveals(int32_t frame) {
  if (frame == 0) g_reveal = TransitionCycle{};
  if (frame % 60 == 0) {
    OldPicture();
    ktDraw::Capture(kScreenSprite, 0, 0, 300, 400);
    ktDraw::ClearScreen();
    g_reveal.type = (g_reveal.type + 1) % (ktDraw::kShrinkRight + 1);
    ktDraw::SetTransition(g_reveal.type, 10);
    ktDraw::BeginReveal();
  }
  NewPicture();
  ktDraw::PrintText(8, 8, "TransitionType %d", g_reveal.type);
}

// Opening rows and thinning bands, one after the other.
int32_t CoverType(int32_t frame) { return frame / 60 % 2 == 0 ? ktDraw::kOpeningRows : ktDraw::kThinningBands; }

// Every two seconds the old picture covers the frame in ten steps; the shell
// runs Present alone meanwhile and then goes back to PendingScene.
void Covers(int32_t frame) {
  NewPicture();
  if (frame % 60 == 30) {
    OldPicture();
    ktDraw::Capture(kScreenSprite, 0, 0, 300, 400);
    ktDraw::ClearScreen();
    NewPicture();
    ktDraw::SetTransition(CoverType(frame), 10);
    ktSystem::SetPendingScene(kGalleryScene);
    ktDraw::BeginCover();
  }
  ktDraw::PrintText(8, 8, "TransitionType %d", CoverType(frame));
}

const Page kPages[] = {
    {"ktDraw::BeginReveal", "() of TransitionType 0..12, length 10", Reveals},
    {"ktDraw::BeginCover", "() of TransitionType 1 or 2, PendingScene 1", Covers},
};

}  // namespace

std::span<const Page> TransitionPages() { return kPages; }

void ResetTransitionPages() { g_reveal = TransitionCycle{}; }

}  // namespace gallery
