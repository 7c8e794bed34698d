/*
 * Locks and checks the surface pair that the blending blits draw between. A Frame is built first,
 * then Begin or Open vets it through Usable, and only a result of -1 lets the pixel loop run.
 */
#include "draw/blend_frame.h"

#include <algorithm>

#include "draw/display.h"
#include "draw/lookup_tables.h"
#include "draw/objects.h"
#include "draw/records.h"

namespace ktDraw::blend {

// Members initialise in declaration order, so the source lock is tried before dst is chosen; if it
// fails, dst gets null.
Frame::Frame(DrawObjectId id) : src(ObjectSurface(id)), dst(src.Lock() ? BackBuffer() : nullptr) {
  dst.Lock();
  clip_[0] = std::max(ClipRecord.ClipRect[0], 0);
  clip_[1] = std::max(ClipRecord.ClipRect[1], 0);
  clip_[2] = std::min(ClipRecord.ClipRect[2], dst.Width());
  clip_[3] = std::min(ClipRecord.ClipRect[3], dst.Height());
}

LayoutAny CurrentLayout() {
  const ComponentFormat* c[3] = {&DisplayRecord.PixelFormat.red, &DisplayRecord.PixelFormat.green, &DisplayRecord.PixelFormat.blue};
  LayoutAny l{};
  // Red, green, blue is the order in which Part indexes components.
  for (int i = 0; i < 3; ++i) {
    l.shift[i] = c[i]->shift;
    l.levels[i] = c[i]->levels;
  }
  return l;
}

bool Frame::Usable(Needs needs) const {
  if (!src.Locked() || !dst.Locked() || !src.Sixteen() || !dst.Sixteen()) return false;
  // The per-component tables of the members hold up to 64 values a component.
  for (const ComponentFormat* c : {&DisplayRecord.PixelFormat.red, &DisplayRecord.PixelFormat.green, &DisplayRecord.PixelFormat.blue})
    if (c->levels == 0 || c->levels > 63) return false;
  return needs == Needs::Format || SixteenBitTablesReady();
}

int Begin(const Frame& frame, Needs needs, const CopyArea& area, int32_t left, int32_t top, int32_t right,
          int32_t bottom, Box& box) {
  // This tests the unclipped rectangle, so one reaching outside the object gives 0 even if its
  // visible part fits.
  if (!frame.Usable(needs) || !frame.src.ContainsRect(left, top, right, bottom)) return 0;
  const int32_t surface[4] = {0, 0, frame.dst.Width(), frame.dst.Height()};
  CopyArea a{};
  if (!ClipCopy(surface, area.x, area.y, area.left, area.top, area.right, area.bottom, a)) return 1;
  // With left 10 and right 30, a copy clipped to source column 14 gets u0 4, while width stays 20.
  box = Box{a.x, a.y, a.left, a.top, a.right - a.left, a.bottom - a.top, a.left - left, a.top - top,
            right - left, bottom - top};
  if (box.w == 0 || box.h == 0) return 1;
  return -1;
}

int Open(const Frame& frame, Needs needs, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!frame.Usable(needs) || !frame.src.ContainsRect(left, top, right, bottom)) return 0;
  return right == left || bottom == top ? 1 : -1;
}

}  // namespace ktDraw::blend
