// Fonts and text through DCs: CreateFontIndirectA, TextOutA, DrawTextA and
// GetTextExtentPoint32A.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/diagnostics.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text_layout.h"
#include "platform/gdi/text_render.h"

namespace platform::gdi {
namespace {

// Resolves the DC's font on first use and keeps the instance in the FontObject, so every DC using
// that font shares it. Trim runs on each call, before the caller measures or draws. The result is
// null when the DC has no font or none could be found; a failed lookup is repeated next time.
FontInstance* InstanceOf(const DcObject& dc) {
  FontObject* font = DcFont(dc);
  if (!font) return nullptr;
  if (!font->instance) font->instance = FontInstance::For(font->logFont);
  if (font->instance) font->instance->Trim();
  return font->instance.get();
}

// Collects the DC's text settings for DrawLine. Underline and strikeout come from the LOGFONT, not
// from the font instance.
TextStyle StyleOf(const DcObject& dc) {
  TextStyle style;
  style.color = dc.textColor;
  style.background = dc.bkColor;
  style.opaque = dc.bkMode == OPAQUE;
  if (FontObject* font = DcFont(dc)) {
    style.underline = font->logFont.lfUnderline != 0;
    style.strikeOut = font->logFont.lfStrikeOut != 0;
  }
  return style;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;
using platform::PixelRect;

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
  if (!logFont) return nullptr;
  auto font = std::make_unique<FontObject>();
  font->logFont = *logFont;
  // The caller's face name may fill the whole array without a terminator, and the log line below
  // reads it as a C string.
  font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  // Asking first saves building the long string when nothing is logged.
  if (platform::CallLogEnabled()) {
    const LOGFONTA& lf = font->logFont;
    platform::LogCall("CreateFontIndirectA face=" + std::string(lf.lfFaceName) + " height=" + std::to_string(lf.lfHeight) +
                      " width=" + std::to_string(lf.lfWidth) + " escapement=" + std::to_string(lf.lfEscapement) +
                      " orientation=" + std::to_string(lf.lfOrientation) + " weight=" + std::to_string(lf.lfWeight) +
                      " italic=" + std::to_string(lf.lfItalic) + " underline=" + std::to_string(lf.lfUnderline) +
                      " charset=" + std::to_string(lf.lfCharSet));
  }
  // Tested after logging, so a call made to fail still appears in the log; the font is freed on
  // return.
  if (platform::ShouldFail("CreateFontIndirectA")) return nullptr;
  return static_cast<HFONT>(AddObject(std::move(font)));
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
  DcObject* dc = FindDc(handle);
  // Null text is accepted only with length 0.
  if (!dc || length < 0 || (length > 0 && !text)) return FALSE;
  if (platform::ShouldFail("TextOutA")) return FALSE;
  if (length == 0) return TRUE;
  platform::PixelBuffer pixels;
  // A DC without pixels, such as one for a window with none attached, draws nothing but still
  // reports success.
  if (!DcPixels(*dc, pixels)) return TRUE;
  FontInstance* font = InstanceOf(*dc);
  if (!font) return TRUE;
  // The length counts bytes, not characters. The decoded text is a named local because the view
  // passed to DrawLine refers to it.
  const DecodedText line(text, static_cast<size_t>(length));
  DrawLine(pixels, Bounds(pixels), *font, line.View(), x, y, StyleOf(*dc));
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size) {
  DcObject* dc = FindDc(handle);
  if (!dc || !size || length < 0 || (length > 0 && !text)) return FALSE;
  FontInstance* font = InstanceOf(*dc);
  if (!font) {
    *size = {0, 0};
    return TRUE;
  }
  size->cx = length ? MeasureLine(*font, DecodedText(text, static_cast<size_t>(length)).View()) : 0;
  // The height is that of the font's cell even for an empty string, whose width is 0.
  size->cy = font->CellHeight();
  return TRUE;
}

int DrawTextA(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect || !text) return 0;
  // Any negative length means the text ends at its NUL.
  size_t bytes = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  FontInstance* font = InstanceOf(*dc);
  if (!font) return 0;
  std::u32string content = DecodeText(text, bytes);
  // Prefixes go before anything is measured, so that a dropped ampersand takes up no width.
  if (!(format & DT_NOPREFIX)) content = StripPrefixes(content);
  if (content.empty()) {
    // Empty text collapses the rectangle onto its top left corner.
    if (format & DT_CALCRECT) rect->right = rect->left, rect->bottom = rect->top;
    return 0;
  }
  std::vector<LineSpan> lines;
  if (format & DT_SINGLELINE) {
    // Line ends are removed, not replaced by spaces: "A\r\nB" becomes "AB".
    std::u32string single;
    for (char32_t ch : content)
      if (ch != U'\r' && ch != U'\n') single += ch;
    content = single;
    lines.push_back({0, content.size()});
  } else {
    auto advance = [font](char32_t ch) { return font->GlyphFor(ch).advance; };
    lines = BreakLines(content, advance, rect->right - rect->left, (format & DT_WORDBREAK) != 0);
  }
  const int32_t lineHeight = font->CellHeight();
  // The product is formed in 64 bits and then capped, so that very many lines cannot overflow the
  // returned height.
  const int64_t total64 = static_cast<int64_t>(lines.size()) * lineHeight;
  const int32_t total = static_cast<int32_t>(std::min<int64_t>(total64, INT32_MAX));
  // Taken only now, because the single-line branch may have replaced `content`, and the line spans
  // index its final form.
  std::u32string_view view(content);

  // Measuring moves only the right and bottom edges and returns before the pixels are needed, so
  // it also works on a DC without any.
  if (format & DT_CALCRECT) {
    int32_t widest = 0;
    for (const LineSpan& line : lines)
      widest = std::max(widest, MeasureLine(*font, view.substr(line.begin, line.end - line.begin)));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  platform::PixelBuffer pixels;
  if (!DcPixels(*dc, pixels)) return total;
  PixelRect clip = (format & DT_NOCLIP) ? Bounds(pixels) : PixelRect{rect->left, rect->top, rect->right, rect->bottom};
  const TextStyle style = StyleOf(*dc);
  int64_t y = rect->top;
  for (const LineSpan& line : lines) {
    // Lines only go downwards, so the first one below the pixels ends the loop. Together with the
    // test before DrawLine this also keeps `y` within the range of the 32-bit cast.
    if (y >= pixels.height) break;
    std::u32string_view part = view.substr(line.begin, line.end - line.begin);
    int32_t width = MeasureLine(*font, part);
    int64_t x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (static_cast<int64_t>(rect->right) - rect->left - width) / 2;
    else if (format & DT_RIGHT)
      x = static_cast<int64_t>(rect->right) - width;
    if (y + lineHeight > 0)
      DrawLine(pixels, clip, *font, part, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
               static_cast<int32_t>(y), style);
    // Lines skipped above the top still advance `y`, so later ones land in the right place.
    y += lineHeight;
  }
  return total;
}
