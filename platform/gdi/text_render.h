// Drawing and measuring one line of text in a FontInstance onto pixels.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/pixel_codec.h"

namespace platform::gdi {

struct TextStyle {
  COLORREF color = 0;
  COLORREF background = 0xFFFFFF;
  bool opaque = true;  // fill the cells with the background first
  bool underline = false;
  bool strikeOut = false;
};

// Sum of the advances, in pixels.
int32_t MeasureLine(FontInstance& font, std::u32string_view text);

// Draws the line with the top left of its first cell at (x, y); the line
// turns about that point by the font's angle. Anti-aliased glyphs are blended
// over what is there. Nothing is written outside `clip` or the pixels.
void DrawLine(const PixelBuffer& pixels, const PixelRect& clip, FontInstance& font, std::u32string_view text,
              int32_t x, int32_t y, const TextStyle& style);

// CP932 bytes to Unicode (ASCII without a conversion).
std::u32string DecodeText(const char* text, size_t length);

// DecodeText's result, held without a heap allocation when the text is
// ASCII and short (every line the game draws each frame).
class DecodedText {
 public:
  DecodedText(const char* text, size_t length);
  DecodedText(const DecodedText&) = delete;
  DecodedText& operator=(const DecodedText&) = delete;
  std::u32string_view View() const { return long_.empty() ? std::u32string_view(short_, size_) : long_; }

 private:
  static constexpr size_t kShort = 160;
  char32_t short_[kShort];
  size_t size_ = 0;
  std::u32string long_;
};

// Blends glyph coverage in one colour into pixels, within a clip: the
// colour's components blended over each pixel's as
// c = (c * (255 - a) + colour * a + 127) / 255, unpacked and packed as the
// PixelCodec does; coverage 0 leaves the pixel as it is and 255 stores the
// colour. The common layouts (5-6-5, 5-5-5, 24-bit and 32-bit RGB) have
// code of their own; any other goes through the codec.
class GlyphInk {
 public:
  GlyphInk(const PixelBuffer& pixels, const PixelRect& clip, COLORREF color);
  // The colour as a raw pixel of the layout.
  uint32_t Solid() const { return solid_; }
  // The glyph's bitmap with its top left at (left, top).
  void Blend(const Glyph& glyph, int32_t left, int32_t top) const { blend_(*this, glyph, left, top); }

 private:
  template <class Layout>
  friend struct FixedBlend;
  template <uint32_t kBytes>
  friend struct CodecBlend;
  PixelBuffer pixels_;
  PixelRect clip_;
  const PixelCodec* codec_;
  uint32_t r_, g_, b_, solid_;
  void (*blend_)(const GlyphInk&, const Glyph&, int32_t, int32_t);
};

}  // namespace platform::gdi
