/*
 * Scans a surface for spans only once its unchanged picture is copied with a key again.
 */
#include "platform/ddraw/span_cache.h"

namespace platform::blit {

const OpaqueSpans* SpanCache::For(const PixelBuffer& pixels, uint32_t key, uint32_t mask) {
  const int bpp = static_cast<int>(BytesPerPixel(pixels.layout));
  if (valid_ && spans_->BuiltFor(pixels.width, pixels.height, bpp, key, mask)) return spans_.get();
  // Valid spans for another key are rebuilt at once, the count being past 1.
  if (++copiesSinceChange_ < 2) return nullptr;
  if (!spans_) spans_ = std::make_unique<OpaqueSpans>();
  spans_->Build(pixels.bits, pixels.pitch, pixels.width, pixels.height, bpp, key, mask);
  valid_ = true;
  return spans_.get();
}

}  // namespace platform::blit
