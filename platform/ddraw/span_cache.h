// The opaque spans of each surface that serves as a keyed source, kept until
// the surface's pixels or colour key change. Spans are built on the second
// keyed copy after a change: a picture drawn and copied once (a caption
// rendered for one frame) is not worth scanning.
#pragma once

#include <cstdint>

#include "platform/ddraw/opaque_spans.h"
#include "platform/pixel_buffer.h"

namespace platform::blit {

// The spans of `pixels` for this key, or nullptr when the plain keyed copy
// should be used this time. `surface` identifies the picture.
const OpaqueSpans* SpansFor(const void* surface, const PixelBuffer& pixels, uint32_t key, uint32_t mask);

// The surface's pixels or key changed (or may have): its spans are stale.
void ForgetSpans(const void* surface);

// The surface is gone: its entry is released.
void DropSpans(const void* surface);

// Every surface's spans are stale (all surfaces lost).
void ForgetAllSpans();

}  // namespace platform::blit
