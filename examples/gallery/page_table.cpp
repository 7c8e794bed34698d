// The gallery's pages in the order they are shown. A group of pages is one
// file of examples/gallery/ and one line here.
#include <vector>

#include "examples/gallery/gallery.h"

namespace gallery {

std::span<const Page> AllPages() {
  static const std::vector<Page> pages = [] {
    std::vector<Page> all;
    for (std::span<const Page> group : {PrimitivePages(), ReadoutPages(), PixelEffectPages(), ClipScrollPages(),
                                        BlitEffectPages(), BlendingPages(), BlendDistortionPages(),
                                        TransitionPages(), SoundPages(), SystemPages()})
      all.insert(all.end(), group.begin(), group.end());
    return all;
  }();
  return pages;
}

}  // namespace gallery
