// The scroll view: 11 x 11 tiles drifting up and left at 10 pixels a second,
// and over them the part of the tall image that fills the ClipRect, scrolled
// by the held arrow key.
#include <algorithm>
#include <cmath>

#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/objects.h"
#include "draw/records.h"
#include "platform/window.h"

namespace ktDraw {
namespace {

constexpr int32_t kTileWidth = 64, kTileHeight = 48;

void DrawTiles() {
  const int32_t x0 = static_cast<int32_t>(std::trunc(ClipScrollRecord.tileX));
  const int32_t y0 = static_cast<int32_t>(std::trunc(ClipScrollRecord.tileY));
  for (int32_t c = 0; c <= 10 && ClipScrollRecord.ScrollTileObject != 0; ++c)
    for (int32_t r = 0; r <= 10; ++r)
      Put(c * kTileWidth + x0, r * kTileHeight + y0, ClipScrollRecord.ScrollTileObject, 0, 0, kTileWidth, kTileHeight);
  ClipScrollRecord.tileX -= Shell.FrameSeconds * 10.0f;
  ClipScrollRecord.tileY -= Shell.FrameSeconds * 10.0f;
  if (ClipScrollRecord.tileX <= -64.0f) ClipScrollRecord.tileX += 64.0f;
  if (ClipScrollRecord.tileY <= -48.0f) ClipScrollRecord.tileY += 48.0f;
}

// The image's rows from the scroll position down, as many as the ClipRect
// is high, kept inside the image.
void DrawImage() {
  const int32_t cl = ClipRecord.ClipRect[0], ct = ClipRecord.ClipRect[1], cr = ClipRecord.ClipRect[2], cb = ClipRecord.ClipRect[3];
  const int32_t v = static_cast<int32_t>(std::trunc(ClipScrollRecord.ScrollPosition));
  int64_t right = int64_t{cr} - cl, bottom = int64_t{v} + cb - ct;
  if (ValidObjectId(ClipScrollRecord.ScrollImageObject)) {
    right = std::min<int64_t>(right, ObjectsRecord.DrawObjectTable[ClipScrollRecord.ScrollImageObject].width);
    bottom = std::min<int64_t>(bottom, ObjectsRecord.DrawObjectTable[ClipScrollRecord.ScrollImageObject].height);
  }
  Put(cl, ct, ClipScrollRecord.ScrollImageObject, 0, v, static_cast<int32_t>(right), static_cast<int32_t>(bottom));
}

void Scroll() {
  switch (ClipScrollRecord.ScrollKey) {
    case VK_UP:
      ClipScrollRecord.ScrollPosition -= Shell.FrameSeconds * 100.0f;
      break;
    case VK_LEFT:
      ClipScrollRecord.ScrollPosition -= Shell.FrameSeconds * 300.0f;
      break;
    case VK_DOWN:
      ClipScrollRecord.ScrollPosition += Shell.FrameSeconds * 100.0f;
      break;
    case VK_RIGHT:
      ClipScrollRecord.ScrollPosition += Shell.FrameSeconds * 300.0f;
      break;
    default:
      break;
  }
  // The last position shows the image's bottom at the ClipRect's bottom; an
  // image shorter than the ClipRect stays at its top.
  const float last = static_cast<float>(int64_t{ClipScrollRecord.ScrollLimit} - ClipRecord.ClipRect[3] + ClipRecord.ClipRect[1]);
  if (ClipScrollRecord.ScrollPosition > last) ClipScrollRecord.ScrollPosition = last;
  if (ClipScrollRecord.ScrollPosition < 0.0f) ClipScrollRecord.ScrollPosition = 0.0f;
}

}  // namespace

void DrawScrollView() {
  DrawTiles();
  if (ClipScrollRecord.ScrollImageObject != 0) DrawImage();
  Scroll();
}

}  // namespace ktDraw
