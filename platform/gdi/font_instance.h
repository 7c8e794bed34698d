// A font as drawn: a FreeType face at one pixel size, weight, slant and
// baseline angle, with its rendered glyphs cached. Instances are shared
// between all font handles that ask for the same thing, so creating and
// deleting a font every frame renders each glyph once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

struct Glyph {
  int32_t left = 0;  // bitmap's left edge from the pen position
  int32_t top = 0;   // bitmap's top row above the baseline (y up)
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;  // width x height, 0..255
  int32_t advance = 0;            // along the baseline, whole pixels
};

struct SharedFace;

// What tells font instances apart: the face name as asked for (the bytes
// before its terminator, the rest zero), the height, bold, italic and the
// baseline angle. Cheap to make and compare, so a font created anew each
// frame finds its instance again at once.
struct FontKey {
  char face[LF_FACESIZE] = {};
  LONG height = 0;
  LONG escapement = 0;  // in tenths of a degree, modulo 3600
  bool bold = false;
  bool italic = false;
  explicit FontKey(const LOGFONTA& logFont);
  auto operator<=>(const FontKey&) const = default;
  bool operator==(const FontKey&) const = default;
};

class FontInstance {
 public:
  // Null when no face can be found or opened.
  static std::shared_ptr<FontInstance> For(const LOGFONTA& logFont);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  int32_t CellHeight() const { return cellHeight_; }
  int32_t Ascent() const { return ascent_; }
  int32_t UnderlineOffset() const { return underlineOffset_; }  // below the baseline
  int32_t LineThickness() const { return lineThickness_; }
  // Baseline direction (cos, sin of the angle, counter-clockwise).
  double Cos() const { return cos_; }
  double Sin() const { return sin_; }

  // The glyph for a character; from the fallback face when this one lacks
  // it, else this face's missing-glyph box (and the face is reported once on
  // stderr). References stay valid until Trim.
  const Glyph& GlyphFor(char32_t ch) {
    if (ch < kDirect && direct_[ch]) return *direct_[ch];
    return Find(ch);
  }
  // Drops the cached glyphs once there are many; call between text calls.
  void Trim();

 private:
  FontInstance(std::shared_ptr<SharedFace> face, double emPixels, bool embolden, bool oblique, int32_t escapement);
  bool Has(char32_t ch) const;
  Glyph Render(uint32_t glyphIndex);
  const Glyph& Find(char32_t ch);
  FontInstance* Fallback();

  std::shared_ptr<SharedFace> face_;
  std::string faceName_;  // as asked for, UTF-8
  std::string file_;
  bool reportsLacking_ = false;  // not a fallback
  void* size_ = nullptr;  // FT_Size
  double em_ = 0;
  bool embolden_ = false;
  bool oblique_ = false;
  bool rotated_ = false;
  bool fallbackTried_ = false;
  bool bold_ = false, italic_ = false;
  int32_t escapement_ = 0;
  double cos_ = 1, sin_ = 0;
  int32_t cellHeight_ = 0, ascent_ = 0, underlineOffset_ = 1, lineThickness_ = 1;
  std::unordered_map<char32_t, Glyph> glyphs_;
  // The cached glyphs of the first characters (ASCII), found without a hash.
  static constexpr char32_t kDirect = 128;
  const Glyph* direct_[kDirect] = {};
  std::unique_ptr<FontInstance> fallback_;
};

// Forgets every instance and the font matching behind them (tests that
// change the font configuration).
void ResetFonts();

}  // namespace platform::gdi
