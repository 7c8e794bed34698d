// The picture in the window's client area. A 300 x 400 picture costs least
// as SDL's window surface (on X11 a shared-memory image, no GL): each frame
// goes into the surface in one pass, widened there from 5-6-5 where it
// changed since the last (or converted by SDL from other formats), at the
// client area's origin, unscaled. Only the bands that changed are handed to
// the window, and nothing when nothing did: the window keeps what it shows
// until it is uncovered or resized, which shows the picture whole again. Where a video driver offers no window
// surface, a renderer's streaming texture carries the picture instead, copied
// at its own size; a copy of the last picture is kept beside it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/changed_bands.h"

namespace host {

class WindowPicture {
 public:
  WindowPicture() = default;
  ~WindowPicture() { Detach(); }
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // Binds to a window; call before its first picture. False when neither
  // path can show pictures in it.
  bool Attach(SDL_Window* window);
  void Detach();
  // Shows `width` x `height` pixels in SDL pixel format `format`, rows `pitch`
  // bytes apart, at the client area's origin.
  void Show(const void* pixels, int pitch, int width, int height, uint32_t format);
  // Reads the last picture shown back in `format` (exact for the format it
  // was shown in); false when it was not `width` x `height` or none was.
  bool Read(void* pixels, int pitch, int width, int height, uint32_t format);
  // Shows the last picture again (the window was uncovered or just shown);
  // black before the first.
  void Refresh();
  // The window's size changed, so SDL makes its surface anew: the next
  // picture goes into it whole.
  void SizeChanged() { widenedFrom_.clear(); }

 private:
  bool ShowOnSurface(const void* pixels, int pitch, int width, int height, uint32_t format);
  void ShowWithRenderer(const void* pixels, int pitch, int width, int height, uint32_t format);
  bool ReadFromSurface(void* pixels, int pitch, uint32_t format);
  // Widens into the surface; gives the count of changed bands in bands_, or
  // -1 when the surface was written whole.
  int WidenIntoSurface(const void* pixels, int pitch, SDL_Surface* surface, int width, int height);

  SDL_Window* window_ = nullptr;
  // Surface path: the 5-6-5 picture the surface was last widened from
  // (rows packed), so the next frame writes only the pixels that changed;
  // empty when the surface holds anything else.
  std::vector<uint8_t> widenedFrom_;
  const void* widenedInto_ = nullptr;  // the surface's pixels then
  int widenedW_ = 0, widenedH_ = 0;
  std::vector<RowSpan> changedRows_;
  static constexpr int kMaxBands = 16;
  SDL_Rect bands_[kMaxBands] = {};
  bool surfacePath_ = false;
  bool shown_ = false;
  int shownW_ = 0, shownH_ = 0;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t textureFormat_ = 0;
  // Renderer path: the last picture, rows packed, in textureFormat_.
  std::vector<uint8_t> kept_;
  int keptPitch_ = 0;
};

}  // namespace host
