// The window's picture as an X shared-memory image of our own. SDL's window
// surface waits for the display server after every put (a round trip and a
// sleep each frame); here a put only asks for a completion event, which
// SDL's event pump reads with the frame's other events, and the next frame
// waits for it before it writes the pixels again, by which time it has long
// come. The image is 32 bits a pixel, red in bits 16-23, green 8-15, blue
// 0-7, as widened 5-6-5 pixels are.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace host {

class X11SharedImage {
 public:
  // An image the window's size, black; null when the window is not an X11
  // window on a local server with shared memory and a 24-bit true- or
  // direct-colour visual of that layout (the caller then uses SDL's window
  // surface).
  static std::unique_ptr<X11SharedImage> ForWindow(SDL_Window* window);
  ~X11SharedImage();
  X11SharedImage(const X11SharedImage&) = delete;
  X11SharedImage& operator=(const X11SharedImage&) = delete;

  uint8_t* Pixels() const;
  int Pitch() const;
  int Width() const;
  int Height() const;
  // Returns once the server has read every put so far, so the pixels may be
  // written (pumping SDL's events while it waits, at most a short bounded
  // wait, should no answer come).
  void WaitUntilRead();
  // Puts `count` rectangles of the image at the same place in the window
  // (clipped to the image), or the whole image when `rects` is null, and
  // returns without waiting.
  void Put(const SDL_Rect* rects, int count);

  struct Impl;

 private:
  explicit X11SharedImage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
