// Escaping of names (UTF-8) for the HTML pages and the JSON ranking.
#pragma once

#include <string>
#include <string_view>

namespace scores {

// & < > " ' as character references: safe in text and in quoted attributes.
std::string HtmlEscape(std::string_view utf8);
// A JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

}  // namespace scores
