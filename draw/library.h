// The library's lifecycle beside Screen (the library's start-up): the hooks
// it registers with the shell, Shutdown's release of every layer, and the
// one reset, after which what the four layers hold is released and every
// record is back at its start value, as when the program starts. Lives in
// ktDraw, the top of the library, so every call it makes goes down a layer.
#pragma once

namespace ktDraw {

// Registers with the shell what its steps call in the layers above it (the
// transitions and the scroll view for key reads and the frame, the display's
// size, the GDI surface before a box, ReleaseLibrary for Shutdown). Screen
// does, first.
void RegisterWithShell();
// Shutdown's release, in its order: ktMusic::Close, the cursor confinement,
// CloseScreen, ktSound::Release and the font record.
void ReleaseLibrary();

// First releases what is held, each only when held and in Shutdown's order
// (the music, the cursor confinement, the display, the sound device, the font
// record), without posting WM_CLOSE and without minimising the window; so with
// nothing held it makes no platform call but the two clock readings. Then
// resets every record, top layer first: ktDraw's, ktSound's and ktMusic's,
// and last ktSystem's (see ktSystem::ResetRecords). Needs the platform
// started, for the clock.
void ResetLibrary();

}  // namespace ktDraw
