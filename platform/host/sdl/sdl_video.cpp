/*
 * Chooses the video drivers to try from the user's hint and the Wayland variable, then starts
 * SDL's video on the first that opens. Failures are gathered along the way into one line for
 * stderr, written only when the whole list has failed.
 */
#include "platform/host/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

bool Set(const char* value) { return value && *value; }

}  // namespace

std::vector<std::string> VideoDriversFor(const char* namedDriver, const char* waylandDisplay) {
  if (Set(namedDriver)) return {namedDriver};
  if (Set(waylandDisplay)) return {"x11", "wayland"};
  return {"x11"};
}

std::vector<std::string> RealVideoDrivers() {
  return VideoDriversFor(SDL_GetHint(SDL_HINT_VIDEODRIVER), std::getenv("WAYLAND_DISPLAY"));
}

bool StartVideo(const std::vector<std::string>& drivers) {
  std::string tried;
  for (const std::string& driver : drivers) {
    // Override priority is needed because a driver named in the environment would otherwise win
    // over this one. The reset after the attempt brings the user's own value back, which the
    // message below reads.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (opened) return true;
    // SDL's plain "<driver> not available" adds nothing to the driver's name.
    const std::string why = SDL_GetError();
    // Two failures read like "x11, wayland (reason)", the reason being left out when it says
    // nothing new.
    tried += (tried.empty() ? "" : ", ") + driver;
    if (!why.empty() && why != driver + " not available") tried += " (" + why + ")";
  }
  // Say why Wayland was not tried when the user named no driver.
  const bool waylandLeftOut = std::find(drivers.begin(), drivers.end(), "wayland") == drivers.end() &&
                              !Set(SDL_GetHint(SDL_HINT_VIDEODRIVER)) && !Set(std::getenv("WAYLAND_DISPLAY"));
  std::fprintf(stderr, "quillon: no display: no window can be opened (video drivers tried: %s%s)\n",
               tried.empty() ? "none" : tried.c_str(), waylandLeftOut ? "; WAYLAND_DISPLAY is not set" : "");
  return false;
}

}  // namespace host
