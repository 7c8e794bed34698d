/*
 * Turns a LOGFONT into a sized font and its characters into 8-bit coverage bitmaps with FreeType.
 * FontInstance::For matches the face name, opens the file and derives the em size; Find then
 * serves characters, rendering each on first use or taking it from a fallback face. Results are
 * kept at three levels: open faces by file and index, instances by FontKey, and glyphs inside each
 * instance. Instances of different sizes share one FT_Face, so each has its own FT_Size, which
 * must be activated before a glyph is loaded.
 */
#include "platform/gdi/font_instance.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <numbers>
#include <string>

#include "platform/gdi/font_matcher.h"
#include "platform/gdi/gdi_state.h"
#include "platform/text_encoding.h"

namespace platform::gdi {

// An open face with its metrics in font units; FontInstance scales them to pixels. The destructor
// also closes a face that OpenFace opened but rejected.
struct SharedFace {
  FT_Face face = nullptr;
  double unitsPerEm = 1000;
  double cellUnits = 1000;    // ascent + descent as the platform measures a cell
  double ascentUnits = 800;
  ~SharedFace() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

FT_Library Library() {
  static FT_Library library = [] {
    // Runs once. If FreeType cannot start, the null is kept and OpenFace returns no face.
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

// Faces stay open for the life of the process, shared by all sizes.
std::shared_ptr<SharedFace> OpenFace(const FaceLocation& location) {
  // Allocated and never deleted, so no face is closed during static destruction at exit.
  static auto* faces = new std::map<std::pair<std::string, int>, std::shared_ptr<SharedFace>>;
  if (!location.found || !Library()) return nullptr;
  auto key = std::make_pair(location.file, location.index);
  if (auto it = faces->find(key); it != faces->end()) return it->second;
  auto shared = std::make_shared<SharedFace>();
  // Bitmap-only faces are refused because sizing and styling work on outlines, and a zero em would
  // later be a divisor.
  if (FT_New_Face(Library(), location.file.c_str(), location.index, &shared->face) != 0 ||
      !FT_IS_SCALABLE(shared->face) || shared->face->units_per_EM == 0) {
    shared.reset();
  } else {
    FT_Face f = shared->face;
    shared->unitsPerEm = f->units_per_EM;
    // The cell is the Windows ascent plus descent of the OS/2 table, which
    // metric-compatible faces share with the faces they stand in for.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      shared->ascentUnits = os2->usWinAscent;
      shared->cellUnits = os2->usWinAscent + os2->usWinDescent;
    } else if (f->ascender - f->descender > 0) {
      // The descender is normally negative, so subtracting it adds: 800 - (-200) gives a cell of
      // 1000.
      shared->ascentUnits = f->ascender;
      shared->cellUnits = f->ascender - f->descender;
    } else {
      shared->ascentUnits = f->units_per_EM * 0.8;
      shared->cellUnits = f->units_per_EM;
    }
  }
  // A failure is stored as null too, so a bad file is tried only once.
  faces->emplace(key, shared);
  return shared;
}

constexpr double kMaxEm = 1024;
constexpr double kDefaultCell = 16;

std::map<FontKey, std::shared_ptr<FontInstance>>& Instances() { return State().fontInstances; }

}  // namespace

// Holds what tells instances apart. Weight counts only as below 600 or not, so 400 and 500 share
// an instance; For must use the same threshold.
FontKey::FontKey(const LOGFONTA& lf)
    : height(lf.lfHeight), escapement(lf.lfEscapement % 3600), bold(lf.lfWeight >= 600), italic(lf.lfItalic != 0) {
  // The name may fill the array without a terminator, hence the bound. Bytes behind a short name's
  // terminator stay out of the key.
  std::memcpy(face, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

void ResetFonts() {
  // Drops only the cache's references: an instance a caller still holds lives on, and OpenFace
  // keeps its files open.
  Instances().clear();
  ResetFontMatching();
}

std::shared_ptr<FontInstance> FontInstance::For(const LOGFONTA& lf) {
  auto* cache = &Instances();
  const FontKey key(lf);
  if (auto it = cache->find(key); it != cache->end()) return it->second;
  // Evicts entries nobody else holds, null ones included. Instances in use stay, so the cache may
  // grow past 64.
  if (cache->size() >= 64)
    std::erase_if(*cache, [](const auto& entry) { return entry.second.use_count() <= 1; });

  const bool bold = lf.lfWeight >= 600;
  const bool italic = lf.lfItalic != 0;
  std::string face = Cp932ToUtf8(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
  FaceLocation location = MatchFace(face, bold, italic);
  std::shared_ptr<SharedFace> shared = OpenFace(location);
  std::shared_ptr<FontInstance> instance;
  if (!shared) ReportMissingFace(face);
  // With 1000 units per em and a cell of 1250, height 16 gives an em of 12.8 pixels, while height
  // -16 gives 16. Height 0 is treated as a cell of kDefaultCell.
  if (shared) {
    // A positive height is the cell (ascent + descent), a negative one the em.
    double em = lf.lfHeight > 0   ? lf.lfHeight * shared->unitsPerEm / shared->cellUnits
                : lf.lfHeight < 0 ? -static_cast<double>(lf.lfHeight)
                                  : kDefaultCell * shared->unitsPerEm / shared->cellUnits;
    em = std::clamp(em, 1.0, kMaxEm);
    // Bold and italic are synthesised only where the matched face does not already have them.
    instance.reset(new FontInstance(shared, em, bold && !location.bold, italic && !location.italic, lf.lfEscapement));
    instance->bold_ = bold;
    instance->italic_ = italic;
    instance->faceName_ = face;
    instance->file_ = location.file;
    instance->reportsLacking_ = true;
  }
  // Null is cached as well, so a missing face is not matched and reported again while its entry
  // lasts.
  cache->emplace(key, instance);
  return instance;
}

FontInstance::FontInstance(std::shared_ptr<SharedFace> face, double emPixels, bool embolden, bool oblique,
                           int32_t escapement)
    : face_(std::move(face)), em_(emPixels), embolden_(embolden), oblique_(oblique) {
  FT_Face f = face_->face;
  FT_Size size = nullptr;
  // A size of its own keeps this instance's scale apart from others on the same face. Without one,
  // Render returns empty glyphs.
  if (FT_New_Size(f, &size) == 0) {
    size_ = size;
    FT_Activate_Size(size);
    // The size is in 1/64 points, and at 72 dpi a point is a pixel: an em of 12.8 becomes 819.
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(em_ * 64)), 72, 72);
  }
  // Tenths of a degree: 900 becomes an angle of pi / 2, and a full turn counts as unrotated.
  escapement_ = escapement % 3600;
  rotated_ = escapement_ != 0;
  const double angle = escapement_ * std::numbers::pi / 1800.0;
  cos_ = rotated_ ? std::cos(angle) : 1.0;
  sin_ = rotated_ ? std::sin(angle) : 0.0;
  const double scale = em_ / face_->unitsPerEm;
  // Undoes the conversion in For: em 12.8 at 1000 units per em scales a cell of 1250 back to 16.
  cellHeight_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(face_->cellUnits * scale)));
  ascent_ = static_cast<int32_t>(std::lround(face_->ascentUnits * scale));
  // FreeType gives the position as negative below the baseline; the sign is turned to get a
  // distance downwards, at least one pixel.
  underlineOffset_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(-f->underline_position * scale)));
  lineThickness_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(f->underline_thickness * scale)));
}

FontInstance::~FontInstance() {
  // Runs before face_ is released, so the face the size belongs to is still open.
  if (size_) FT_Done_Size(static_cast<FT_Size>(size_));
}

bool FontInstance::Has(char32_t ch) const { return FT_Get_Char_Index(face_->face, ch) != 0; }

// Tries once and remembers the outcome, even a failure. The same face is rejected since it would
// lack the same characters; em and escapement are passed on so its glyphs match in size and
// direction.
FontInstance* FontInstance::Fallback() {
  if (!fallbackTried_) {
    fallbackTried_ = true;
    FaceLocation location = FallbackFace(bold_, italic_);
    std::shared_ptr<SharedFace> shared = OpenFace(location);
    if (shared && shared != face_) {
      fallback_.reset(new FontInstance(shared, em_, bold_ && !location.bold, italic_ && !location.italic, escapement_));
      fallback_->fallbackTried_ = true;  // no chains
    }
  }
  return fallback_.get();
}

// The returned reference is good until Trim clears the map or the instance goes away.
const Glyph& FontInstance::Find(char32_t ch) {
  const Glyph* found = nullptr;
  if (auto it = glyphs_.find(ch); it != glyphs_.end()) {
    found = &it->second;
  } else {
    uint32_t index = FT_Get_Char_Index(face_->face, ch);
    // Index 0 means the face lacks the character. Control characters below 0x20 skip the fallback
    // and get the face's missing-glyph shape.
    if (index == 0 && ch >= 0x20) {
      if (FontInstance* fallback = Fallback(); fallback && fallback->Has(ch))
        found = &glyphs_.emplace(ch, fallback->GlyphFor(ch)).first->second;
      // 0x7F to 0x9F are controls too: they may come from the fallback, but their absence is not
      // reported.
      const bool control = ch >= 0x7F && ch < 0xA0;
      if (!found && !control && reportsLacking_) ReportLackingGlyph(faceName_, file_, ch);
    }
    if (!found) found = &glyphs_.emplace(ch, Render(index)).first->second;
  }
  // (The map's elements stay where they are until it is cleared.)
  if (ch < kDirect) direct_[ch] = found;
  return *found;
}

// Must not run while a caller still uses a reference from Find. direct_ points into glyphs_, so
// both are emptied together.
void FontInstance::Trim() {
  if (glyphs_.size() > 2048) {
    glyphs_.clear();
    std::fill(std::begin(direct_), std::end(direct_), nullptr);
  }
  if (fallback_) fallback_->Trim();
}

Glyph FontInstance::Render(uint32_t glyphIndex) {
  Glyph g;
  if (!size_) return g;
  FT_Face f = face_->face;
  // Another instance may have used the shared face since, leaving its own size active.
  FT_Activate_Size(static_cast<FT_Size>(size_));
  // Hinting fits outlines to the upright pixel grid, which a rotated glyph no longer follows.
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (rotated_ ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(f, glyphIndex, flags) != 0) return g;
  FT_GlyphSlot slot = f->glyph;
  FT_Pos advance = slot->advance.x;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (embolden_) {
      // A face without a bold of its own is thickened in place: the advance
      // stays the face's own, so a bold line is as long as a regular one
      // and fits where the face's metrics say it fits.
      FT_Pos strength = FT_MulFix(f->units_per_EM, f->size->metrics.y_scale) / 24;
      FT_Outline_Embolden(&slot->outline, strength);
    }
    if (oblique_) {
      // In 16.16 fixed point 0x366A is about 0.21, so a point 10 pixels above the baseline moves
      // about 2 to the right.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  // Rounds 1/64 pixels to whole ones: 672 (10.5) gives 11.
  g.advance = static_cast<int32_t>((advance + 32) >> 6);
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(slot, &glyph) != 0) return g;
  if (rotated_) {
    // A counter-clockwise turn with y upwards: at 900 the baseline direction (1, 0) becomes (0,
    // 1).
    FT_Matrix rotation{static_cast<FT_Fixed>(std::lround(cos_ * 65536)), static_cast<FT_Fixed>(std::lround(-sin_ * 65536)),
                       static_cast<FT_Fixed>(std::lround(sin_ * 65536)), static_cast<FT_Fixed>(std::lround(cos_ * 65536))};
    FT_Glyph_Transform(glyph, &rotation, nullptr);
  }
  // The last argument makes FreeType free the outline glyph when it is replaced by the bitmap.
  // After a failure glyph is still the outline, so FT_Done_Glyph below suits both cases.
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& b = bitmapGlyph->bitmap;
    // A blank such as a space has no pixels to copy and comes back with just its advance.
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.pitch > 0 && b.buffer) {
      g.left = bitmapGlyph->left;
      g.top = bitmapGlyph->top;
      g.width = static_cast<int32_t>(b.width);
      g.height = static_cast<int32_t>(b.rows);
      g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
      // Copied row by row because the pitch may exceed the width, while coverage is packed.
      for (int32_t r = 0; r < g.height; ++r)
        std::copy_n(b.buffer + static_cast<ptrdiff_t>(r) * b.pitch, g.width,
                    g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
    }
  }
  FT_Done_Glyph(glyph);
  return g;
}

}  // namespace platform::gdi
