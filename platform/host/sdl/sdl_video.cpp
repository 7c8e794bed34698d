#include "platform/host/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdio>

namespace host {

std::vector<std::string> RealVideoDrivers() {
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (named && *named) return {named};
  return {"x11", "wayland"};
}

bool StartVideo(const std::vector<std::string>& drivers) {
  std::string tried;
  for (const std::string& driver : drivers) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (opened) return true;
    // SDL's plain "<driver> not available" adds nothing to the driver's name.
    const std::string why = SDL_GetError();
    tried += (tried.empty() ? "" : ", ") + driver;
    if (!why.empty() && why != driver + " not available") tried += " (" + why + ")";
  }
  std::fprintf(stderr, "quillon: no display: no window can be opened (video drivers tried: %s)\n",
               tried.empty() ? "none" : tried.c_str());
  return false;
}

}  // namespace host
