// The scroll view: 11 x 11 tiles drifting up and left at 10 pixels a second,
// and over them the part of the tall image that fills the ClipRect, scrolled
// by the held arrow key.
#include <algorithm>
#include <cmath>

#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/objects.h"
#include "platform/window.h"

namespace ktDraw {
namespace {

constexpr int32_t kTileWidth = 64, kTileHeight = 48;

void DrawTiles() {
  const int32_t x0 = static_cast<int32_t>(std::trunc(ClipScroll.tileX));
  const int32_t y0 = static_cast<int32_t>(std::trunc(ClipScroll.tileY));
  for (int32_t c = 0; c <= 10 && ClipScroll.ScrollTileObject != 0; ++c)
    for (int32_t r = 0; r <= 10; ++r)
      Put(c * kTileWidth + x0, r * kTileHeight + y0, ClipScroll.ScrollTileObject, 0, 0, kTileWidth, kTileHeight);
  ClipScroll.tileX -= Shell.FrameSeconds * 10.0f;
  ClipScroll.tileY -= Shell.FrameSeconds * 10.0f;
  if (ClipScroll.tileX <= -64.0f) ClipScroll.tileX += 64.0f;
  if (ClipScroll.tileY <= -48.0f) ClipScroll.tileY += 48.0f;
}

// The image's rows from the scroll position down, as many as the ClipRect
// is high, kept inside the image.
void DrawImage() {
  const int32_t cl = Clip.ClipRect[0], ct = Clip.ClipRect[1], cr = Clip.ClipRect[2], cb = Clip.ClipRect[3];
  const int32_t v = static_cast<int32_t>(std::trunc(ClipScroll.ScrollPosition));
  int64_t right = int64_t{cr} - cl, bottom = int64_t{v} + cb - ct;
  if (ValidObjectId(ClipScroll.ScrollImageObject)) {
    right = std::min<int64_t>(right, Objects.DrawObjectTable[ClipScroll.ScrollImageObject].width);
    bottom = std::min<int64_t>(bottom, Objects.DrawObjectTable[ClipScroll.ScrollImageObject].height);
  }
  Put(cl, ct, ClipScroll.ScrollImageObject, 0, v, static_cast<int32_t>(right), static_cast<int32_t>(bottom));
}

void Scroll() {
  switch (ClipScroll.ScrollKey) {
    case VK_UP:
      ClipScroll.ScrollPosition -= Shell.FrameSeconds * 100.0f;
      break;
    case VK_LEFT:
      ClipScroll.ScrollPosition -= Shell.FrameSeconds * 300.0f;
      break;
    case VK_DOWN:
      ClipScroll.ScrollPosition += Shell.FrameSeconds * 100.0f;
      break;
    case VK_RIGHT:
      ClipScroll.ScrollPosition += Shell.FrameSeconds * 300.0f;
      break;
    default:
      break;
  }
  // The last position shows the image's bottom at the ClipRect's bottom; an
  // image shorter than the ClipRect stays at its top.
  const float last = static_cast<float>(int64_t{ClipScroll.ScrollLimit} - Clip.ClipRect[3] + Clip.ClipRect[1]);
  if (ClipScroll.ScrollPosition > last) ClipScroll.ScrollPosition = last;
  if (ClipScroll.ScrollPosition < 0.0f) ClipScroll.ScrollPosition = 0.0f;
}

}  // namespace

void DrawScrollView() {
  DrawTiles();
  if (ClipScroll.ScrollImageObject != 0) DrawImage();
  Scroll();
}

}  // namespace ktDraw
