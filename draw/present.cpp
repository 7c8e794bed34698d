/*
 * Puts each frame on the screen and runs the transitions that blend the old picture into it.
 * Present draws the current transition step over the back buffer, moves the step on, draws the
 * scroll view if it is on, and then copies the back buffer to the primary surface. The other
 * functions only set the shared PresentationRecord, which Present reads on its next call. A step
 * of 0 means that no transition is running.
 */
#include "draw/present.h"

#include "app/random.h"
#include "app/shell.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/objects.h"
#include "draw/records.h"
#include "platform/ddraw/ddraw.h"

namespace ktDraw {

PresentationState PresentationRecord;
const PresentationState& Presentation = PresentationRecord;

namespace {

constexpr DrawObjectId kOldPicture = 1;  // the Screen sprite

// A random sideways offset of -(n - s) - 1 .. n - s; false (and no draw taken)
// when the range 2(n - s) + 2 is not positive.
bool JitterRangePositive(int32_t n, int32_t s) { return 2 * (int64_t{n} - s) + 2 > 0; }
int32_t Jitter(int32_t n, int32_t s) { return quillon::Rand() % (2 * (n - s) + 2) - (n - s) - 1; }

// One step of the transition with s the step, n the length.
void DrawTransitionStep(int32_t type, int32_t s, int32_t n) {
  const int32_t W = DisplayRecord.DisplayWidth, H = DisplayRecord.DisplayHeight;
  // Distance from the end of the length: 1 when s equals n, and n when s is 1. A reveal counts s
  // down, so the moving pictures drift further out with each frame.
  const int32_t k = n - s + 1;
  // Types that divide by the length draw nothing for a length below 1.
  if ((type == kThinningBands || type == kJitteredBands || (type >= kSlideUp && type <= kShrinkRight)) && n < 1) return;
  switch (type) {
    // Covers 640 x 480 with 100 tiles. Step s picks the s-th 64-pixel-wide picture of the pattern
    // object, so step 3 reads columns 128 to 192.
    case kPatternTiles:
      for (int32_t c = 0; c < 10; ++c)
        for (int32_t r = 0; r < 10; ++r) Put(c * 64, r * 48, PresentationRecord.PatternObject, (s - 1) * 64, 0, s * 64, 48);
      break;
    // Every s-th row is left out and shows the new picture: none of the old picture is drawn at
    // step 1, nine rows in ten at step 10.
    case kOpeningRows:
      for (int32_t y = 0; y < H; ++y)
        if (y % s != 0) PutSolid(0, y, kOldPicture, 0, y, W, y + 1);
      break;
    // A band of s + 1 rows starts every n rows; from s = n - 1 upwards the bands cover the whole
    // height.
    case kThinningBands:
      for (int32_t y = 0; y < H; y += n) PutSolid(0, y, kOldPicture, 0, y, W, y + s + 1);
      break;
    case kJitteredRows:
      // Must come before Jitter, which takes a remainder by this range: n 5 with s 6 makes it 0.
      if (!JitterRangePositive(n, s)) return;
      for (int32_t y = 0; y < H; ++y)
        if (y % s != 0) PutSolid(Jitter(n, s), y, kOldPicture, 0, y, W, y + 1);
      break;
    case kJitteredBands:
      if (!JitterRangePositive(n, s)) return;
      for (int32_t y = 0; y < H; y += n) PutSolid(Jitter(n, s), y, kOldPicture, 0, y, W, y + s + 1);
      break;
    // With H 480 and n 10 the picture sits 48 rows up at step 10 and a full 480 rows up, out of
    // view, at step 1.
    case kSlideUp:
      PutSolid(0, -k * (H / n), kOldPicture, 0, 0, W, H);
      break;
    case kSlideDown:
      PutSolid(0, k * (H / n), kOldPicture, 0, 0, W, H);
      break;
    case kSlideLeft:
      PutSolid(-k * (W / n), 0, kOldPicture, 0, 0, W, H);
      break;
    case kSlideRight:
      PutSolid(k * (W / n), 0, kOldPicture, 0, 0, W, H);
      break;
    // Each half moves away from the middle by its own share, H / 2 divided by n for every step.
    case kSplitUpDown:
      PutSolid(0, -k * ((H / 2) / n), kOldPicture, 0, 0, W, H / 2);
      PutSolid(0, H / 2 + k * ((H / 2) / n), kOldPicture, 0, H / 2, W, H);
      break;
    case kSplitLeftRight:
      PutSolid(-k * ((W / 2) / n), 0, kOldPicture, 0, 0, W / 2, H);
      PutSolid(W / 2 + k * ((W / 2) / n), 0, kOldPicture, W / 2, 0, W, H);
      break;
    // Nothing moves here; only the leftmost s shares of the width are drawn, so W 640 and n 10
    // give 64 columns at step 1.
    case kShrinkLeft:
      PutSolid(0, 0, kOldPicture, 0, 0, s * (W / n), H);
      break;
    // Source and destination start at the same column, so the picture stays in place while its
    // left edge is eaten away.
    case kShrinkRight:
      PutSolid(k * (W / n), 0, kOldPicture, k * (W / n), 0, W, H);
      break;
    default:
      break;
  }
}

}  // namespace

void Present() {
  // The running transition's step, then the next step.
  if (PresentationRecord.TransitionStep != 0) {
    DrawTransitionStep(PresentationRecord.TransitionType, PresentationRecord.TransitionStep, PresentationRecord.TransitionLength);
    // The step advances before the surfaces are checked, so a transition also runs on through
    // frames that are not shown.
    PresentationRecord.TransitionStep += PresentationRecord.TransitionDirection;
    // A reveal ends below step 1 and a cover beyond step 10. Step and direction are cleared
    // together because TransitionRunning reads the one and CoverRunning the other.
    if ((PresentationRecord.TransitionDirection == kReveal && PresentationRecord.TransitionStep < 1) ||
        (PresentationRecord.TransitionDirection == kCover && PresentationRecord.TransitionStep > 10)) {
      PresentationRecord.TransitionStep = 0;
      PresentationRecord.TransitionDirection = kNoTransition;
    }
  }
  // The scroll view.
  if (ClipScrollRecord.ScrollView == 1) DrawScrollView();
  IDirectDraw* dd = DirectDrawObject();
  IDirectDrawSurface* primary = PrimarySurface();
  IDirectDrawSurface* back = BackBuffer();
  if (!dd || !primary || !back) return;
  // The start of the vertical blank; a failed wait skips this frame.
  if (PresentationRecord.WaitVerticalBlank == 1 && dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr) != DD_OK) return;
  // The back buffer into the window's client area.
  RECT destination = Shell.ClientScreenRect;
  RECT source = PresentationRecord.PresentSource;
  // A lost surface drops this frame; the objects are restored and the copy is not repeated until
  // the next call.
  if (primary->Blt(&destination, back, &source, DDBLT_WAIT, nullptr) == DDERR_SURFACELOST) RestoreObjects();
}

void SetTransition(int32_t type, int32_t length) {
  PresentationRecord.TransitionType = type;
  PresentationRecord.TransitionLength = length;
}

int StartTransition(int32_t type, int32_t length, int32_t direction) {
  // An unknown direction is refused before anything is stored, so a running transition carries on
  // undisturbed.
  if (direction != kReveal && direction != kCover) return 0;
  SetTransition(type, length);
  PresentationRecord.TransitionStep = direction == kReveal ? length : 1;
  PresentationRecord.TransitionDirection = direction;
  return 1;
}

void CancelTransition() {
  PresentationRecord.TransitionStep = 0;
  PresentationRecord.TransitionDirection = kNoTransition;
}

int TransitionRunning() { return PresentationRecord.TransitionStep != 0 ? 1 : 0; }
int CoverRunning() { return PresentationRecord.TransitionDirection == kCover ? 1 : 0; }

// Type and length stay as they were last set; only the step and direction are replaced.
void BeginReveal() {
  PresentationRecord.TransitionStep = 10;
  PresentationRecord.TransitionDirection = kReveal;
}

int BeginCover() {
  PresentationRecord.TransitionStep = 1;
  PresentationRecord.TransitionDirection = kCover;
  return 1;
}

// Present waits only when the flag is exactly 1; any other value is stored and returned but causes
// no wait.
int SetWaitVerticalBlank(int32_t flag) {
  PresentationRecord.WaitVerticalBlank = flag;
  return flag;
}

}  // namespace ktDraw
