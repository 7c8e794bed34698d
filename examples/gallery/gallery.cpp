// The gallery's frame loop and the start-up and scene handler it gives the shell.
#include "examples/gallery/gallery.h"

#include <cmath>

#include "app/keyboard.h"
#include "app/shell.h"
#include "app/system_utils.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "draw/present.h"
#include "draw/small_text.h"
#include "platform/window.h"

namespace gallery {

Pictures Picture;
GalleryState Gallery;

void ResetRecords() {
  Picture = Pictures{};
  Gallery = GalleryState{};
  ResetClipScrollPages();
  ResetTransitionPages();
}

void LoadPictures() {
  Picture.photo = ktDraw::LoadObject("GAL_PHOTO", 2);
  Picture.sprite = ktDraw::LoadObject("GAL_SPRITE", 2);
  Picture.tile = ktDraw::LoadObject("GAL_TILE", 2);
  Picture.pattern = ktDraw::LoadPattern("GAL_PATTERN");
  Picture.texture = ktDraw::LoadObject("GAL_TEXTURE", 2);
  Picture.waves = ktDraw::LoadObject("GAL_WAVES", 2);
  ktDraw::LoadScrollView("GAL_TALL", "GAL_TILE", 1200);
}

void DrawTiles() {
  // The rows start at 0, 48, ... 336, so the last one reaches down to 384, past kPageBottom.
  // DrawLabel clears that strip afterwards.
  for (int32_t y = 0; y < kPageBottom; y += 48)
    for (int32_t x = 0; x < ktDraw::Display.DisplayWidth; x += 64) ktDraw::Put(x, y, Picture.tile, 0, 0, 64, 48);
}

void DrawBackdrop() {
  DrawTiles();
  ktDraw::Put(0, 0, Picture.photo, 0, 0, 300, 200);
}

POINT BallAt(int32_t frame, int32_t i) {
  const double t = frame / 40.0 + i * 2.1;
  // x stays between 8 and 228 and y between 8 and 288, so a 64-pixel ball ends by 292 and 352,
  // inside the page and above the label.
  return POINT{118 + static_cast<int32_t>(110 * std::sin(t * 1.3)), 148 + static_cast<int32_t>(140 * std::cos(t))};
}

void TurnTo(int32_t index) {
  const int32_t count = static_cast<int32_t>(AllPages().size());
  // The remainder of a negative index is negative in C++, hence the added count: with 40 pages, -1
  // gives -1, then 39, while 40 gives 0.
  Gallery.page = ((index % count) + count) % count;
  Gallery.frame = 0;
  // What a page may have left running: a clip transition, the scroll view,
  // a scene transition, a counted key.
  ktDraw::CancelClipTransition();
  ktDraw::SetClip(0, 0, ktDraw::Display.DisplayWidth, ktDraw::Display.DisplayHeight);
  // The call is a toggle, so it is made only while the view is on; otherwise a page turn would
  // switch it on.
  if (ktDraw::ScrollViewOn()) ktDraw::ToggleScrollView();
  ktDraw::CancelTransition();
  ktSystem::SetCountedKey(0);
}

namespace {

void DrawLabel(const Page& page) {
  // Cleared on every frame, because a page that keeps its picture would otherwise have new label
  // text drawn over the old.
  ktDraw::ClearRect(0, kPageBottom, ktDraw::Display.DisplayWidth, ktDraw::Display.DisplayHeight);
  ktDraw::PrintText(4, kPageBottom + 4, "%d/%d  %s", Gallery.page + 1, static_cast<int>(AllPages().size()),
                    page.name);
  ktDraw::PutSmallText(4, kPageBottom + 20, page.arguments);
}

}  // namespace

void Frame() {
  // Keys come before the page lookup, so a turn shows in this same frame. If both keys are newly
  // pressed the two turns cancel out, but the page restarts at frame 0.
  ktSystem::KeyState(VK_LEFT, Gallery.leftPhase);
  ktSystem::KeyState(VK_RIGHT, Gallery.rightPhase);
  if (Gallery.rightPhase == kKeyPressed) TurnTo(Gallery.page + 1);
  if (Gallery.leftPhase == kKeyPressed) TurnTo(Gallery.page - 1);
  const Page& page = AllPages()[static_cast<size_t>(Gallery.page)];
  // Even a page that keeps its picture is cleared on frame 0, to remove what the previous page
  // left.
  if (!page.keepsPicture || Gallery.frame == 0) ktDraw::ClearScreen();
  page.draw(Gallery.frame);
  DrawLabel(page);
  ktDraw::Present();
  // Counted after drawing, so that a page sees 0 on its first frame.
  ++Gallery.frame;
}

void Init() {
  ktDraw::Screen(kGalleryWidth, kGalleryHeight, 1);
  LoadPictures();
  ktSystem::SetScene(kGalleryScene);
}

const ktSystem::Program& Program() {
  // Entry 0 is empty so that kGalleryScene, which is 1, is the index of Frame; the 2 below is the
  // table's length and must grow with it.
  static const SceneHandler scenes[] = {nullptr, Frame};
  static const ktSystem::Program program{"ktライブラリ ギャラリー", kGalleryWidth, kGalleryHeight, Init, scenes, 2};
  return program;
}

void Register() { ktSystem::SetProgram(Program()); }

}  // namespace gallery
