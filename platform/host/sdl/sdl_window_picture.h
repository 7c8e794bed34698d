// The picture in the window's client area. A 300 x 400 picture costs least
// as a 32-bit image in memory the display server reads: on X11 a shared
// image of our own (x11_shared_image.h), elsewhere SDL's window surface (no
// GL). Each frame goes into it in one pass, widened there from 5-6-5 where
// it changed since the last (or converted by SDL from other formats), at the
// client area's origin, unscaled. Only the bands that changed are handed to
// the window, and nothing when nothing did: the window keeps what it shows
// until it is uncovered or resized, which shows the picture whole again.
// Where a video driver offers no window surface (Wayland), a renderer's
// streaming texture carries the picture instead, at its own size, beside a
// copy of the last picture; of a 16-bit picture only the blocks that changed
// go into the copy and the texture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/changed_bands.h"
#include "platform/host/sdl/x11_shared_image.h"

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
  void SizeChanged();

 private:
  // SDL's window surface, or a renderer where there is none.
  bool AttachThroughSdl();
  // The bands of changedRows_ (`height` rows) into bands_; their count.
  int ChangedRects(int height);
  bool ShowOnShared(const void* pixels, int pitch, int width, int height, uint32_t format);
  bool ShowOnSurface(const void* pixels, int pitch, int width, int height, uint32_t format);
  void ShowWithRenderer(const void* pixels, int pitch, int width, int height, uint32_t format);
  bool ReadFromSurface(void* pixels, int pitch, uint32_t format);
  // Widens into `into` (the shared image's or the surface's pixels); gives
  // the count of changed bands in bands_, or -1 when it was written whole.
  int WidenInto(const void* pixels, int pitch, void* into, int intoPitch, int width, int height);
  // The shared image made anew at the window's size, with the last 5-6-5
  // picture in it; false when none can be made.
  bool RemakeShared();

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
  std::unique_ptr<X11SharedImage> shared_;
  bool sharedStale_ = false;  // the window's size changed since it was made
  bool sharedUnput_ = false;  // made anew with a picture not yet put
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
