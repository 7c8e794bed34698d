/*
 * Shows a picture in a window by one of three paths: a shared X11 image, SDL's window surface, or
 * a renderer with a texture. Attach picks the first that works, and a shared image that cannot be
 * remade after a resize falls back to the other two. Show sends pictures down the chosen path,
 * Refresh puts the last one up again and Read copies it back. For 16-bit pictures a packed copy of
 * the last one is kept, so that only changed parts are converted and sent.
 */
#include "platform/host/sdl/sdl_window_picture.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/host/rgb565_expansion.h"

namespace host {
namespace {

// Surface formats whose pixels are the widened 5-6-5 values as they are.
bool WideFormat(uint32_t format) { return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888; }

// The picture's rows copied into `out` one after another, rowBytes each.
void CopyRowsPacked(const void* pixels, int pitch, size_t rowBytes, int height, std::vector<uint8_t>& out) {
  out.resize(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * rowBytes,
                static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, rowBytes);
}

}  // namespace

// Whatever was attached before is released first, so this can be called again for a new window.
// The window starts out black on the SDL paths, and false means that no path could be set up.
bool WindowPicture::Attach(SDL_Window* window) {
  Detach();
  window_ = window;
  if ((shared_ = X11SharedImage::ForWindow(window))) {
    shared_->Put(nullptr, 0);
    return true;
  }
  return AttachThroughSdl();
}

bool WindowPicture::AttachThroughSdl() {
  // The window surface is the client area itself; SDL's texture-backed
  // variant of it is turned off where the host starts (SdlHost).
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    surfacePath_ = true;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    return true;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) return false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void WindowPicture::Detach() {
  // The texture goes before its renderer, because destroying a renderer also frees the textures
  // made with it.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shared_.reset();
  sharedStale_ = sharedUnput_ = false;
  surfacePath_ = false;
  shown_ = false;
  kept_.clear();
  widenedFrom_.clear();
}

// The shared and surface paths report success through their result, while the renderer path sets
// shown_ itself. The size is recorded only for a picture that was shown, since Read compares
// against it.
void WindowPicture::Show(const void* pixels, int pitch, int width, int height, uint32_t format) {
  if (!window_ || width <= 0 || height <= 0) return;
  if (shared_) {
    shown_ = ShowOnShared(pixels, pitch, width, height, format);
  } else if (surfacePath_) {
    shown_ = ShowOnSurface(pixels, pitch, width, height, format);
  } else if (renderer_) {
    ShowWithRenderer(pixels, pitch, width, height, format);
  }
  if (shown_) {
    shownW_ = width;
    shownH_ = height;
  }
}

void WindowPicture::SizeChanged() {
  // SDL makes its surface anew; the shared image is made anew by us, at the
  // next picture or refresh.
  if (shared_)
    sharedStale_ = true;
  else
    widenedFrom_.clear();
}

// Makes the shared image again at the window's present size and refills it from the packed 5-6-5
// copy, if there is one. On false the shared path is gone for this window, and the caller has to
// go on with whichever SDL path was set up.
bool WindowPicture::RemakeShared() {
  sharedStale_ = false;
  shared_.reset();
  shared_ = X11SharedImage::ForWindow(window_);
  if (!shared_) {
    // Left to SDL's window surface or a renderer from here on.
    widenedFrom_.clear();
    AttachThroughSdl();
    return false;
  }
  if (!widenedFrom_.empty()) {
    const int w = std::min(widenedW_, shared_->Width()), h = std::min(widenedH_, shared_->Height());
    WidenRgb565Rows(widenedFrom_.data(), 2 * widenedW_, shared_->Pixels(), shared_->Pitch(), w, h);
    // If the kept picture is 640 wide and the new image 600, only 600 columns were filled. The
    // copy then no longer matches the image, so it is dropped and the next picture is widened
    // whole.
    if (w != widenedW_ || h != widenedH_) widenedFrom_.clear();
  }
  widenedInto_ = shared_->Pixels();
  // The new image has not reached the window yet, so the next put must be of the whole image even
  // if few rows change.
  sharedUnput_ = true;
  return true;
}

bool WindowPicture::ShowOnShared(const void* pixels, int pitch, int width, int height, uint32_t format) {
  if (sharedStale_ && !RemakeShared()) {
    if (surfacePath_) return ShowOnSurface(pixels, pitch, width, height, format);
    if (renderer_) ShowWithRenderer(pixels, pitch, width, height, format);
    return shown_;
  }
  // The server reads shared memory in its own time, so the pixels are not overwritten before this
  // wait is over.
  shared_->WaitUntilRead();
  const int w = std::min(width, shared_->Width()), h = std::min(height, shared_->Height());
  int bands = -1;
  if (format == SDL_PIXELFORMAT_RGB565) {
    bands = WidenInto(pixels, pitch, shared_->Pixels(), shared_->Pitch(), w, h);
  } else {
    // The image is about to hold pixels that did not come from the packed copy, so comparing
    // against that copy later would miss changes.
    widenedFrom_.clear();
    if (SDL_ConvertPixels(w, h, format, pixels, pitch, SDL_PIXELFORMAT_RGB888, shared_->Pixels(), shared_->Pitch()) !=
        0)
      return false;
  }
  // Bands of -1 mean the whole image was written, 0 means nothing changed and nothing is sent, and
  // a positive count sends just those rectangles.
  if (bands < 0 || sharedUnput_)
    shared_->Put(nullptr, 0);
  else if (bands > 0)
    shared_->Put(bands_, bands);
  sharedUnput_ = false;
  return true;
}

bool WindowPicture::ShowOnSurface(const void* pixels, int pitch, int width, int height, uint32_t format) {
  // The surface is asked for on each call, because SDL replaces it when the window's size changes
  // and an old pointer would be invalid.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  const int w = std::min(width, surface->w), h = std::min(height, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  int converted = 0, bands = -1;
  if (format == SDL_PIXELFORMAT_RGB565 && WideFormat(surface->format->format)) {
    bands = WidenInto(pixels, pitch, surface->pixels, surface->pitch, w, h);
  } else {
    widenedFrom_.clear();
    converted = SDL_ConvertPixels(w, h, format, pixels, pitch, surface->format->format, surface->pixels,
                                  surface->pitch);
  }
  // Unlocking comes before the check for failure, so a failed conversion does not leave the
  // surface locked.
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (converted != 0) return false;
  if (bands < 0)
    SDL_UpdateWindowSurface(window_);
  else if (bands > 0)
    SDL_UpdateWindowSurfaceRects(window_, bands_, bands);
  return true;
}

// Turns the changed-row marks into rectangles in bands_ and returns how many there are. A band
// from left 16, top 8 to right 48, bottom 20 becomes x 16, y 8, width 32, height 12.
int WindowPicture::ChangedRects(int height) {
  Band found[kMaxBands];
  const int count = ChangedBands(changedRows_.data(), height, found, kMaxBands);
  for (int i = 0; i < count; ++i)
    bands_[i] = SDL_Rect{found[i].left, found[i].top, found[i].right - found[i].left, found[i].bottom - found[i].top};
  return count;
}

// Widens a 5-6-5 picture into the target and returns the count of changed rectangles, or -1 when
// all of it was written. Comparing is valid only if the packed copy describes this same target at
// this same size; otherwise everything is widened and the copy taken anew.
int WindowPicture::WidenInto(const void* pixels, int pitch, void* into, int intoPitch, int width, int height) {
  if (!widenedFrom_.empty() && widenedInto_ == into && widenedW_ == width && widenedH_ == height) {
    changedRows_.resize(static_cast<size_t>(height));
    WidenChangedRgb565Rows(pixels, pitch, widenedFrom_.data(), 2 * width, into, intoPitch, width, height,
                           changedRows_.data());
    return ChangedRects(height);
  }
  WidenRgb565Rows(pixels, pitch, into, intoPitch, width, height);
  CopyRowsPacked(pixels, pitch, static_cast<size_t>(2 * width), height, widenedFrom_);
  widenedInto_ = into;
  widenedW_ = width;
  widenedH_ = height;
  return -1;
}

void WindowPicture::ShowWithRenderer(const void* pixels, int pitch, int width, int height, uint32_t format) {
  const bool fresh = !texture_ || textureFormat_ != format || shownW_ != width || shownH_ != height;
  if (fresh) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Cleared before the texture is made, so that a failed creation leaves no picture on record,
    // and a new texture gets the whole picture rather than changes.
    shown_ = false;
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureFormat_ = format;
    if (!texture_) return;
  }
  if (shown_ && SDL_BYTESPERPIXEL(format) == 2 && !kept_.empty()) {
    // Only the blocks that changed go into the kept picture and the texture.
    changedRows_.resize(static_cast<size_t>(height));
    CopyChangedPixelRows(pixels, pitch, kept_.data(), keptPitch_, width, height, changedRows_.data());
    const int count = ChangedRects(height);
    if (count == 0) return;  // the window shows this picture already
    // The source pointer is moved to the rectangle's first pixel at two bytes each: for x 16, y 8
    // and a pitch of 1280 that is 8 * 1280 + 32 = 10272 bytes in.
    for (const SDL_Rect& r : std::span(bands_, static_cast<size_t>(count)))
      SDL_UpdateTexture(texture_, &r, kept_.data() + static_cast<ptrdiff_t>(r.y) * keptPitch_ + 2 * r.x, keptPitch_);
  } else {
    keptPitch_ = width * SDL_BYTESPERPIXEL(format);
    CopyRowsPacked(pixels, pitch, static_cast<size_t>(keptPitch_), height, kept_);
    SDL_UpdateTexture(texture_, nullptr, kept_.data(), keptPitch_);
  }
  shown_ = true;
  shownW_ = width;
  shownH_ = height;
  Refresh();
}

bool WindowPicture::Read(void* pixels, int pitch, int width, int height, uint32_t format) {
  // Only the exact size of the last shown picture can be read back; there is no scaling or
  // cropping.
  if (!window_ || !shown_ || width != shownW_ || height != shownH_) return false;
  // A stale shared image still holds the last picture at its old size.
  if (shared_) {
    if (shared_->Width() < width || shared_->Height() < height) return false;
    if (format == SDL_PIXELFORMAT_RGB565) {
      NarrowToRgb565Rows(shared_->Pixels(), shared_->Pitch(), pixels, pitch, width, height);
      return true;
    }
    return SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, shared_->Pixels(), shared_->Pitch(), format,
                             pixels, pitch) == 0;
  }
  if (surfacePath_) return ReadFromSurface(pixels, pitch, format);
  if (kept_.empty()) return false;
  // The renderer path answers from its own kept copy, in the format the picture was given in,
  // without asking the renderer.
  return SDL_ConvertPixels(width, height, textureFormat_, kept_.data(), keptPitch_, format, pixels, pitch) == 0;
}

bool WindowPicture::ReadFromSurface(void* pixels, int pitch, uint32_t format) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // A surface that has become smaller than the picture no longer holds all of it, so the read
  // fails.
  if (!surface || surface->w < shownW_ || surface->h < shownH_) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  int converted = 0;
  if (format == SDL_PIXELFORMAT_RGB565 && WideFormat(surface->format->format))
    NarrowToRgb565Rows(surface->pixels, surface->pitch, pixels, pitch, shownW_, shownH_);
  else
    converted = SDL_ConvertPixels(shownW_, shownH_, surface->format->format, surface->pixels, surface->pitch, format,
                                  pixels, pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return converted == 0;
}

void WindowPicture::Refresh() {
  if (!window_) return;
  // Remaking comes first because it may drop the shared image and set up an SDL path, which the
  // branches below then serve.
  if (sharedStale_) RemakeShared();
  if (shared_) {
    shared_->Put(nullptr, 0);
    sharedUnput_ = false;
    return;
  }
  if (surfacePath_) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  if (!renderer_) return;
  // Before the first picture the window shows black: on Wayland a window is
  // mapped only once a buffer is attached after it was shown.
  SDL_RenderClear(renderer_);
  if (shown_ && texture_) {
    // The picture is drawn at the top left in its own size, so a larger window shows black around
    // it instead of stretching it.
    const SDL_Rect at{0, 0, shownW_, shownH_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &at);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace host
