// Clip transitions and the scroll view.
#include "app/system_utils.h"
#include "draw/blit.h"
#include "draw/clip_scroll.h"
#include "draw/display.h"
#include "draw/small_text.h"
#include "examples/gallery/gallery.h"
#include "platform/window.h"

namespace gallery {
namespace {

// Everything the clipped copies draw: tiles and the photo.
void Scenery() {
  DrawTiles();
  ktDraw::Put(0, 80, Picture.photo, 0, 0, 300, 200);
}

struct ClipCycle {
  int32_t type = 0;
  int32_t closing = 1;
  int32_t waited = 0;
};
ClipCycle g_cycle;

// Types 1 to 9 in turn, each opening and then closing, with a pause between.
void ClipTransitions(int32_t frame) {
  if (frame == 0) g_cycle = ClipCycle{};
  if (ktDraw::StepClipTransition() == 0 && ++g_cycle.waited > 20) {
    g_cycle.waited = 0;
    g_cycle.closing = 1 - g_cycle.closing;
    if (!g_cycle.closing) g_cycle.type = g_cycle.type % 9 + 1;
    ktDraw::BeginClipTransition(g_cycle.closing, g_cycle.type, 300.0f, 120);
  }
  Scenery();
  ktDraw::PrintText(8, 8, "BeginClipTransition(%d, %d, 300.0f, 120)", g_cycle.closing, g_cycle.type);
}

// Collapsed every three seconds, then opened by a random type.
void Collapse(int32_t frame) {
  if (frame % 90 == 0) ktDraw::CollapseClip();
  if (frame % 90 == 30) ktDraw::BeginClipTransition(0, 0, 250.0f, 120);
  ktDraw::StepClipTransition();
  Scenery();
  ktDraw::PrintText(8, 8, frame % 90 < 30 ? "collapsed" : "opening with a random type");
}

// Space (counted on its release) turns the view on and off; while it is on
// the arrow keys scroll it and no key poll answers.
struct ScrollPage {
  int32_t spaces = 0;
};
ScrollPage g_scroll;

void ScrollView(int32_t frame) {
  if (frame == 0) {
    ktSystem::SetCountedKey(VK_SPACE);
    g_scroll = ScrollPage{};
    ktDraw::SetClip(0, 0, 300, kPageBottom);  // the label stays visible
    ktDraw::ToggleScrollView();
  }
  if (ktSystem::GetKeyCount() != g_scroll.spaces) {
    g_scroll.spaces = ktSystem::GetKeyCount();
    ktDraw::ToggleScrollView();
  }
  // While the view is on it covers the page; the label says how to end it.
  if (!ktDraw::ScrollViewOn()) ktDraw::PutSmallText(20, 100, "Space: the scroll view on again");
}

const Page kPages[] = {
    {"ktDraw::BeginClipTransition", "(closing, 1..9, 300.0f, 120), then Step...", ClipTransitions},
    {"ktDraw::CollapseClip", "(); then BeginClipTransition(0, 0, 250.0f, 120)", Collapse},
    {"ktDraw::ToggleScrollView", "(): tall image, Space on/off, ↑↓ scroll", ScrollView},
};

}  // namespace

std::span<const Page> ClipScrollPages() { return kPages; }

void ResetClipScrollPages() {
  g_cycle = ClipCycle{};
  g_scroll = ScrollPage{};
}

}  // namespace gallery
