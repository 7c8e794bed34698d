// The gallery: a program on the game library that shows one facility of the
// library per page. ← → turn the pages, Esc quits. Each page is a row of a
// table: the operation's name, its arguments as the page calls it, and a
// function that draws one frame of the page.
#pragma once

#include <cstdint>
#include <span>

#include "app/shell.h"
#include "platform/win_types.h"

using DrawObjectId = int32_t;

namespace gallery {

struct Page {
  const char* name;
  const char* arguments;
  // Draws one frame; `frame` counts the page's frames from 0, its first
  // frame after a page turn. Pages draw above y = 360: the label goes below.
  void (*draw)(int32_t frame);
  // The back buffer is kept from one frame to the next instead of cleared.
  bool keepsPicture = false;
};

// The pages, group by group.
std::span<const Page> PrimitivePages();
std::span<const Page> ReadoutPages();
std::span<const Page> PixelEffectPages();
std::span<const Page> ClipScrollPages();
std::span<const Page> BlitEffectPages();
std::span<const Page> TransitionPages();
std::span<const Page> BlendingPages();
std::span<const Page> BlendDistortionPages();
// All of them, in the order they are shown.
std::span<const Page> AllPages();

// The gallery's pictures (tools/make_gallery_pictures.py), loaded at start-up.
struct Pictures {
  DrawObjectId photo = 0;    // 300 x 200 landscape
  DrawObjectId sprite = 0;   // 64 x 64 ball, black transparent
  DrawObjectId tile = 0;     // 64 x 48 tile
  DrawObjectId pattern = 0;  // ten 64 x 48 frames for transition type 0
  DrawObjectId texture = 0;  // 64 x 64 seamless bricks
  DrawObjectId waves = 0;    // 128 x 128 displacement map, red in rings
};
extern Pictures Picture;

// The gallery's window: its client area and display, and its one scene.
constexpr int32_t kGalleryWidth = 300;
constexpr int32_t kGalleryHeight = 400;
constexpr int32_t kGalleryScene = 1;

constexpr int32_t kPageBottom = 360;  // the label lies below

// The page shown and its frame count; what the frame loop keeps.
struct GalleryState {
  int32_t page = 0;
  int32_t frame = 0;
  int32_t leftPhase = 0, rightPhase = 0;
};
extern GalleryState Gallery;

// The tile over the whole page.
void DrawTiles();
// The tiles with the photo across the top.
void DrawBackdrop();
// Where ball i of a few (0, 1, 2) is at the page's frame: each on a path of
// its own across the page.
POINT BallAt(int32_t frame, int32_t i);

// Loads the pictures and the scroll view; run once the display is set up.
void LoadPictures();
// One frame of the gallery: keys, the page, its label, Present.
void Frame();
// Turns to page `index` (wrapping), leaving the library as a page finds it.
void TurnTo(int32_t index);
// The start-up: the display, the pictures, the first scene.
void Init();
// The gallery as the shell runs it: its own title and size, Init and Frame
// as its one scene.
const ktSystem::Program& Program();
// Registers Program() with the shell (ktSystem::SetProgram); the gallery's
// entry calls it before WinMain.
void Register();

// Every record of the gallery to its start value: the pictures, the frame
// loop's state and the pages' own cycles (for tests that run it again).
void ResetRecords();
// The pages' own cycles, each in its file; part of ResetRecords.
void ResetClipScrollPages();
void ResetTransitionPages();

}  // namespace gallery
