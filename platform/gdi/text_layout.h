// Splitting text into the lines DrawTextA draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform::gdi {

struct LineSpan {
  size_t begin = 0;
  size_t end = 0;  // exclusive; trailing spaces not included
};

// Lines end at line feeds (a carriage return before one is dropped). With
// wordBreak, a line that would pass maxWidth breaks after its last space, or
// between characters where one of them is Japanese (U+3000 and up); a word
// wider than maxWidth on its own breaks between letters. The spaces at a
// break are dropped. Every line holds at least one character, so the result
// is finite for any width.
std::vector<LineSpan> BreakLines(std::u32string_view text, const std::function<int32_t(char32_t)>& advance,
                                 int32_t maxWidth, bool wordBreak);

// Removes the mnemonic prefixes: "&x" becomes "x", "&&" becomes "&".
std::u32string StripPrefixes(std::u32string_view text);

}  // namespace platform::gdi
