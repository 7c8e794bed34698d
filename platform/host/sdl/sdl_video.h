// Starting SDL's video on a real driver only. Without a choice of the user's
// the drivers are x11, then wayland where WAYLAND_DISPLAY names a compositor;
// SDL's offscreen and dummy drivers are never picked by accident, so a
// program with no display says so instead of running in a window nobody can
// see.
#pragma once

#include <string>
#include <vector>

namespace host {

// The drivers the real program tries: the one the user names in
// SDL_VIDEODRIVER (as SDL reads it), else x11, and wayland when
// WAYLAND_DISPLAY is set.
std::vector<std::string> RealVideoDrivers();
// The same choice from the two values (null or empty for unset). Wayland is
// left out without WAYLAND_DISPLAY because its client library writes a line
// of its own when it finds no runtime directory.
std::vector<std::string> VideoDriversFor(const char* namedDriver, const char* waylandDisplay);

// Starts the video subsystem on the first driver of `drivers` that opens.
// When none does, writes one line to stderr that says there is no display and
// what was tried, and gives false.
bool StartVideo(const std::vector<std::string>& drivers);

}  // namespace host
