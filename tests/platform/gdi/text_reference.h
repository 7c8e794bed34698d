// The reference the text tests compare the drawing with (see the .cpp).
#pragma once

#include <string_view>

#include "platform/gdi/text_render.h"

namespace gdi_test {

// DrawLine as it was: the straightforward blend through the PixelCodec.
void ReferenceDrawLine(const platform::PixelBuffer& pixels, const platform::PixelRect& clip,
                       platform::gdi::FontInstance& font, std::u32string_view text, int32_t x, int32_t y,
                       const platform::gdi::TextStyle& style);

}  // namespace gdi_test
