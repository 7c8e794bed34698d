// ktDraw: clip transitions and the scroll view.
//
// A clip transition animates the ClipRect, so that every clipped copy draws
// only inside a rectangle that opens from, or closes to, a line, a point or
// an edge of the saved ClipRect. The scroll view is a drifting background of
// tiles under a tall image that the held arrow key scrolls; Present draws it
// each frame while it is on, and every key poll answers 0 meanwhile. The
// shell takes part in both: it restores the saved ClipRect at a scene change
// while a clip transition runs, and it keeps the scroll key.
#pragma once

#include <cstdint>

namespace ktDraw {

// The module's record.
struct ClipScrollState {
  int32_t ScrollView = 0;               // 1 while the scroll view is on
  uint32_t ScrollKey = 0;               // virtual key held while the scroll view is on
  int32_t ClipTransitionState = 0;      // 0 idle, 1 opening, 2 closing, -1 collapsed
  int32_t SavedClip[4] = {0, 0, 0, 0};  // left, top, right, bottom

  int32_t ScrollImageObject = 0;  // draw objects of the scroll view, 0 when none
  int32_t ScrollTileObject = 0;
  float ScrollPosition = 0.0f;  // rows from the image's top
  int32_t ScrollLimit = 0;      // the image's height; 0 when no scroll view was loaded

  int32_t clipType = 0;  // from 1 to 9
  float clipSpeed = 0.0f;  // pixels per second
  int32_t clipSize = 0;  // segment length of types 8 and 9
  int32_t clipClosing = 0;
  float tileX = 0.0f, tileY = 0.0f;  // the tiles' drift, in -64 .. 0 and -48 .. 0
};
extern const ClipScrollState& ClipScroll;

// Everything of this module back to its state at start-up.
void ResetClipScroll();

// Turns the scroll view off (gives 1), or on when one was loaded (gives the
// scroll limit, 0 when none was).
int32_t ToggleScrollView();
// Draws and moves the scroll view; Present calls it while ScrollView is 1.
void DrawScrollView();
// 1 while the scroll view is on, else 0.
int ScrollViewOn();
// A key went down or up (the main window's WM_KEYDOWN and WM_KEYUP): while
// the scroll view is on the key that goes down is the scroll key, until it
// goes up.
void ScrollKeyDown(uint32_t virtualKey);
void ScrollKeyUp(uint32_t virtualKey);

// Starts opening (closing 0) or closing the picture with a clip transition
// of `type` 1..9 (0: a random one) at `speed` pixels per second; `size` is
// the segment length of types 8 and 9. Gives 1, or 0 when one is already
// opening or closing or the type is not 0..9. A negative speed or size
// counts as 0.
//   1 from the bottom edge up     2 from the top edge down
//   3 from the right edge         4 from the left edge
//   5 from the middle row out     6 from the middle column out
//   7 from the centre out         8 a middle row segment, then out sideways
//   9 a middle column segment, then out up and down
// Closing runs the same way back.
int BeginClipTransition(int32_t closing, int32_t type, float speed, int32_t size);
// Saves the ClipRect and collapses it to its top-left corner: nothing is
// drawn until a clip transition opens the picture again. While collapsed or
// during a transition the saved ClipRect stays as it is.
void CollapseClip();
// 1 while a clip transition is opening or closing, else 0.
int ClipTransitionRunning();
// Ends a clip transition, opening, closing or collapsed: the ClipRect goes
// back to the saved ClipRect and the state to idle. Gives 1 when there was
// one, 0 when the clip was idle (and is left as it is). At a scene change the
// shell ends one that is opening or closing.
int CancelClipTransition();
// Moves the ClipRect one frame on (trunc(speed x FrameSeconds) + 1 pixels).
// Gives 1 while a transition is opening or closing, else 0.
int StepClipTransition();

}  // namespace ktDraw
