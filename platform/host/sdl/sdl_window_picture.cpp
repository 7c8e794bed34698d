#include "platform/host/sdl/sdl_window_picture.h"

#include <algorithm>

namespace host {

bool WindowPicture::Attach(SDL_Window* window) {
  Detach();
  window_ = window;
  // The window surface is the client area itself; SDL's texture-backed
  // variant of it is turned off where the host starts (SdlHost).
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    surfacePath_ = true;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    return true;
  }
  renderer_ = SDL_CreateRenderer(window, -1, 0);
  if (!renderer_) return false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void WindowPicture::Detach() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  surfacePath_ = false;
  shown_ = false;
}

void WindowPicture::Show(const void* pixels, int pitch, int width, int height, uint32_t format) {
  if (!window_ || width <= 0 || height <= 0) return;
  if (surfacePath_) {
    shown_ = ShowOnSurface(pixels, pitch, width, height, format);
    return;
  }
  if (renderer_) ShowWithRenderer(pixels, pitch, width, height, format);
}

bool WindowPicture::ShowOnSurface(const void* pixels, int pitch, int width, int height, uint32_t format) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  const int w = std::min(width, surface->w), h = std::min(height, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const int converted = SDL_ConvertPixels(w, h, format, pixels, pitch, surface->format->format, surface->pixels,
                                          surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (converted != 0) return false;
  SDL_UpdateWindowSurface(window_);
  return true;
}

void WindowPicture::ShowWithRenderer(const void* pixels, int pitch, int width, int height, uint32_t format) {
  if (!texture_ || textureFormat_ != format || textureW_ != width || textureH_ != height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureFormat_ = format;
    textureW_ = width;
    textureH_ = height;
    if (!texture_) return;
  }
  SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
  shown_ = true;
  Refresh();
}

void WindowPicture::Refresh() {
  if (!window_) return;
  if (surfacePath_) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  if (!renderer_) return;
  // Before the first picture the window shows black: on Wayland a window is
  // mapped only once a buffer is attached after it was shown.
  SDL_RenderClear(renderer_);
  if (shown_ && texture_) {
    const SDL_Rect at{0, 0, textureW_, textureH_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &at);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace host
