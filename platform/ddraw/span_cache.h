// The opaque spans of a surface that serves as a keyed source, kept by the
// surface itself until its pixels or colour key change. Spans are built on the
// second keyed copy after a change: a picture drawn and copied once (a caption
// rendered for one frame) is not worth scanning.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw/opaque_spans.h"
#include "platform/pixel_buffer.h"

namespace platform::blit {

class SpanCache {
 public:
  // The spans of `pixels` for this key, or nullptr when the plain keyed copy
  // should be used this time.
  const OpaqueSpans* For(const PixelBuffer& pixels, uint32_t key, uint32_t mask);

  // The surface's pixels or key changed (or may have): the spans are stale.
  void Forget() {
    valid_ = false;
    copiesSinceChange_ = 0;
  }

 private:
  std::unique_ptr<OpaqueSpans> spans_;
  bool valid_ = false;
  int copiesSinceChange_ = 0;
};

}  // namespace platform::blit
