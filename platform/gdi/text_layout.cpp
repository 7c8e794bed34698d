/*
 * Splits decoded text into index spans, measuring only through the caller's advance function.
 * BreakLines cuts at line feeds and passes each stretch to Wrap if word breaking is on. Spans
 * refer to the text they were given, so StripPrefixes has to run before BreakLines.
 */
#include "platform/gdi/text_layout.h"

#include <string>

namespace platform::gdi {
namespace {

bool Wide(char32_t c) { return c >= 0x3000; }

size_t TrimSpaces(std::u32string_view text, size_t begin, size_t end) {
  while (end > begin && text[end - 1] == U' ') --end;
  return end;
}

void Wrap(std::u32string_view text, size_t begin, size_t end, const std::function<int32_t(char32_t)>& advance,
          int32_t maxWidth, std::vector<LineSpan>& lines) {
  size_t start = begin;
  // A blank line still yields a span, so it keeps its height.
  if (start == end) {
    lines.push_back({start, start});
    return;
  }
  while (start < end) {
    int64_t width = 0;
    size_t lastBreak = 0;  // 0: none yet (a break at `start` would be empty)
    size_t i = start;
    for (; i < end; ++i) {
      int32_t w = advance(text[i]);
      // The first character is accepted at any width, which guarantees progress. Spaces may
      // overrun, as they are trimmed at the break.
      if (i > start && text[i] != U' ' && width + w > maxWidth) break;
      width += w;
      bool breakAfter = text[i] == U' ' || Wide(text[i]) || (i + 1 < end && Wide(text[i + 1]));
      if (breakAfter) lastBreak = i + 1;
    }
    if (i == end) {
      lines.push_back({start, TrimSpaces(text, start, end)});
      return;
    }
    // With advances of 1 and a maxWidth of 4, "ab cd" cuts after the space, giving "ab" and "cd",
    // while "abcdef" has no break and cuts at 4.
    size_t cut = lastBreak > start ? lastBreak : i;
    lines.push_back({start, TrimSpaces(text, start, cut)});
    start = cut;
    while (start < end && text[start] == U' ') ++start;
  }
}

}  // namespace

std::vector<LineSpan> BreakLines(std::u32string_view text, const std::function<int32_t(char32_t)>& advance,
                                 int32_t maxWidth, bool wordBreak) {
  std::vector<LineSpan> lines;
  size_t pos = 0;
  while (true) {
    size_t feed = text.find(U'\n', pos);
    size_t end = feed == std::u32string_view::npos ? text.size() : feed;
    size_t lineEnd = end > pos && text[end - 1] == U'\r' ? end - 1 : end;
    if (wordBreak)
      Wrap(text, pos, lineEnd, advance, maxWidth, lines);
    else
      lines.push_back({pos, lineEnd});
    // Text ending in a line feed gets a final empty line: "a\n" gives two.
    if (feed == std::u32string_view::npos) break;
    pos = feed + 1;
  }
  return lines;
}

std::u32string StripPrefixes(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'&') {
      // The next character is copied unexamined; a lone ampersand at the end vanishes.
      if (i + 1 < text.size()) out += text[++i];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace platform::gdi
