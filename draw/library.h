// The library's one reset: what the four layers hold is released and every
// record goes back to its start value, as when the program starts. Lives in
// ktDraw, the top of the library, beside Screen (the library's start-up), so
// every call it makes goes down a layer.
#pragma once

namespace ktDraw {

// First releases what is held, each only when held and in Shutdown's order
// (the music, the cursor confinement, the display, the sound device, the font
// record), without posting WM_CLOSE and without minimising the window; so with
// nothing held it makes no platform call but the two clock readings. Then
// resets every record, top layer first: ktDraw's, ktSound's and ktMusic's,
// and last ktSystem's (see ktSystem::ResetRecords). Needs the platform
// started, for the clock.
void ResetLibrary();

}  // namespace ktDraw
