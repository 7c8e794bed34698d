// Clip transitions: the ClipRect opened from, or closed to, a shape inside
// the saved ClipRect, a few pixels each frame.
#include <algorithm>
#include <cmath>

#include "app/random.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/records.h"

namespace ktDraw {
namespace {

enum Edge { kLeft, kTop, kRight, kBottom };

// The saved ClipRect and the shapes inside it that the types start from.
struct Frame {
  int64_t L, T, R, B;
  int64_t cx, cy;
  // The middle segment of types 8 (row) and 9 (column), kept inside the frame.
  int64_t segLeft, segRight, segTop, segBottom;
};

Frame SavedFrame() {
  const auto& saved = ClipScrollRecord.SavedClip;
  Frame f{saved[kLeft], saved[kTop], saved[kRight], saved[kBottom], 0, 0, 0, 0, 0, 0};
  f.cx = f.L + (f.R - f.L) / 2;
  f.cy = f.T + (f.B - f.T) / 2;
  const int64_t h = ClipScrollRecord.clipSize / 2;
  f.segLeft = std::max(f.cx - h, f.L);
  f.segRight = std::min(f.cx + h, f.R);
  f.segTop = std::max(f.cy - h, f.T);
  f.segBottom = std::min(f.cy + h, f.B);
  return f;
}

struct Rect {
  int64_t e[4];
};

Rect Current() { return {{ClipRecord.ClipRect[0], ClipRecord.ClipRect[1], ClipRecord.ClipRect[2], ClipRecord.ClipRect[3]}}; }

void Store(const Rect& r) {
  for (int i = 0; i < 4; ++i) ClipRecord.ClipRect[i] = static_cast<int32_t>(r.e[i]);
}

Rect Saved(const Frame& f) { return {{f.L, f.T, f.R, f.B}}; }

// Pixels per step: at least one per frame.
int64_t StepPixels() {
  const float moved = ClipScrollRecord.clipSpeed * Shell.FrameSeconds;
  return static_cast<int64_t>(std::trunc(std::clamp(moved, 0.0f, 1.0e9f))) + 1;
}

bool AtSaved(const Rect& r, int low, int high, int64_t savedLow, int64_t savedHigh) {
  return r.e[low] == savedLow && r.e[high] == savedHigh;
}

// Opening: the pair of edges low/high (left/right or top/bottom) moves out
// by d; once either reaches its saved edge the pair is set to the saved
// edges. True when the pair is there.
bool OpenPair(Rect& r, int low, int high, int64_t savedLow, int64_t savedHigh, int64_t d) {
  if (AtSaved(r, low, high, savedLow, savedHigh)) return true;
  r.e[low] -= d;
  r.e[high] += d;
  if (r.e[low] <= savedLow || r.e[high] >= savedHigh) {
    r.e[low] = savedLow;
    r.e[high] = savedHigh;
    return true;
  }
  return false;
}

// Closing: the pair moves in by d; once the edges meet or cross, both are
// set to `middle`. True when the pair is collapsed.
bool ClosePair(Rect& r, int low, int high, int64_t middle, int64_t d) {
  if (r.e[low] >= r.e[high]) return true;
  r.e[low] += d;
  r.e[high] -= d;
  if (r.e[low] >= r.e[high]) {
    r.e[low] = r.e[high] = middle;
    return true;
  }
  return false;
}

// Moves one edge by d in `direction` (-1 or 1) until it reaches `limit`;
// true once it is there.
bool MoveEdge(Rect& r, int edge, int64_t limit, int64_t direction, int64_t d) {
  r.e[edge] += direction * d;
  if ((direction < 0 && r.e[edge] <= limit) || (direction > 0 && r.e[edge] >= limit)) {
    r.e[edge] = limit;
    return true;
  }
  return false;
}

// Closing types 8 and 9 first bring a pair in to the middle segment
// (segLow, segHigh); true once it is there.
bool NarrowPair(Rect& r, int low, int high, int64_t segLow, int64_t segHigh, int64_t d) {
  if (r.e[low] >= segLow || r.e[high] <= segHigh) return true;
  r.e[low] += d;
  r.e[high] -= d;
  if (r.e[low] >= segLow || r.e[high] <= segHigh) {
    r.e[low] = segLow;
    r.e[high] = segHigh;
  }
  return false;
}

// The starting ClipRect of an opening transition.
Rect OpeningStart(int32_t type, const Frame& f) {
  switch (type) {
    case 1:
      return {{f.L, f.B, f.R, f.B}};
    case 2:
      return {{f.L, f.T, f.R, f.T}};
    case 3:
      return {{f.R, f.T, f.R, f.B}};
    case 4:
      return {{f.L, f.T, f.L, f.B}};
    case 5:
      return {{f.L, f.cy, f.R, f.cy}};
    case 6:
      return {{f.cx, f.T, f.cx, f.B}};
    case 7:
      return {{f.cx, f.cy, f.cx, f.cy}};
    case 8:
      return {{f.segLeft, f.cy, f.segRight, f.cy}};
    default:  // 9
      return {{f.cx, f.segTop, f.cx, f.segBottom}};
  }
}

// One step of an opening transition; true when the saved ClipRect is back.
bool OpenStep(int32_t type, const Frame& f, Rect& r, int64_t d) {
  switch (type) {
    case 1:
      return MoveEdge(r, kTop, f.T, -1, d);
    case 2:
      return MoveEdge(r, kBottom, f.B, 1, d);
    case 3:
      return MoveEdge(r, kLeft, f.L, -1, d);
    case 4:
      return MoveEdge(r, kRight, f.R, 1, d);
    case 5:
      return OpenPair(r, kTop, kBottom, f.T, f.B, d);
    case 6:
      return OpenPair(r, kLeft, kRight, f.L, f.R, d);
    case 7: {
      const bool rows = OpenPair(r, kTop, kBottom, f.T, f.B, d);
      const bool columns = OpenPair(r, kLeft, kRight, f.L, f.R, d);
      return rows && columns;
    }
    case 8:
      // First the rows out from the middle segment, then its sides.
      if (!AtSaved(r, kTop, kBottom, f.T, f.B))
        return OpenPair(r, kTop, kBottom, f.T, f.B, d) && AtSaved(r, kLeft, kRight, f.L, f.R);
      return OpenPair(r, kLeft, kRight, f.L, f.R, d);
    default:  // 9
      if (!AtSaved(r, kLeft, kRight, f.L, f.R))
        return OpenPair(r, kLeft, kRight, f.L, f.R, d) && AtSaved(r, kTop, kBottom, f.T, f.B);
      return OpenPair(r, kTop, kBottom, f.T, f.B, d);
  }
}

// One step of a closing transition; true when it is collapsed.
bool CloseStep(int32_t type, const Frame& f, Rect& r, int64_t d) {
  switch (type) {
    case 1:
      return MoveEdge(r, kTop, f.B, 1, d);
    case 2:
      return MoveEdge(r, kBottom, f.T, -1, d);
    case 3:
      return MoveEdge(r, kLeft, f.R, 1, d);
    case 4:
      return MoveEdge(r, kRight, f.L, -1, d);
    case 5:
      return ClosePair(r, kTop, kBottom, f.cy, d);
    case 6:
      return ClosePair(r, kLeft, kRight, f.cx, d);
    case 7: {
      const bool rows = ClosePair(r, kTop, kBottom, f.cy, d);
      const bool columns = ClosePair(r, kLeft, kRight, f.cx, d);
      return rows && columns;
    }
    case 8:
      // First the sides in to the middle segment, then the rows together.
      return NarrowPair(r, kLeft, kRight, f.segLeft, f.segRight, d) && ClosePair(r, kTop, kBottom, f.cy, d);
    default:  // 9
      return NarrowPair(r, kTop, kBottom, f.segTop, f.segBottom, d) && ClosePair(r, kLeft, kRight, f.cx, d);
  }
}

}  // namespace

int BeginClipTransition(int32_t closing, int32_t type, float speed, int32_t size) {
  if (ClipScrollRecord.ClipTransitionState > 0 || type < 0 || type > 9) return 0;
  if (ClipScrollRecord.ClipTransitionState == -1)
    for (int i = 0; i < 4; ++i) ClipRecord.ClipRect[i] = ClipScrollRecord.SavedClip[i];
  for (int i = 0; i < 4; ++i) ClipScrollRecord.SavedClip[i] = ClipRecord.ClipRect[i];
  if (type == 0) type = quillon::Rand() % 9 + 1;
  ClipScrollRecord.clipType = type;
  ClipScrollRecord.clipSpeed = speed > 0.0f ? speed : 0.0f;
  ClipScrollRecord.clipSize = std::max(size, 0);
  ClipScrollRecord.clipClosing = closing;
  if (closing != 0) {
    ClipScrollRecord.ClipTransitionState = 2;
    return 1;
  }
  ClipScrollRecord.ClipTransitionState = 1;
  Store(OpeningStart(type, SavedFrame()));
  return 1;
}

void CollapseClip() {
  if (ClipScrollRecord.ClipTransitionState == 0)
    for (int i = 0; i < 4; ++i) ClipScrollRecord.SavedClip[i] = ClipRecord.ClipRect[i];
  ClipRecord.ClipRect[2] = ClipRecord.ClipRect[0];
  ClipRecord.ClipRect[3] = ClipRecord.ClipRect[1];
  ClipScrollRecord.ClipTransitionState = -1;
}

int ClipTransitionRunning() { return ClipScrollRecord.ClipTransitionState > 0 ? 1 : 0; }

int CancelClipTransition() {
  if (ClipScrollRecord.ClipTransitionState == 0) return 0;
  for (int i = 0; i < 4; ++i) ClipRecord.ClipRect[i] = ClipScrollRecord.SavedClip[i];
  ClipScrollRecord.ClipTransitionState = 0;
  return 1;
}

int StepClipTransition() {
  if (ClipScrollRecord.ClipTransitionState != 1 && ClipScrollRecord.ClipTransitionState != 2) return 0;
  const Frame f = SavedFrame();
  Rect r = Current();
  const int64_t d = StepPixels();
  if (ClipScrollRecord.ClipTransitionState == 1) {
    if (OpenStep(ClipScrollRecord.clipType, f, r, d)) {
      r = Saved(f);
      ClipScrollRecord.ClipTransitionState = 0;
    }
  } else if (CloseStep(ClipScrollRecord.clipType, f, r, d)) {
    ClipScrollRecord.ClipTransitionState = -1;
  }
  Store(r);
  return 1;
}

}  // namespace ktDraw
