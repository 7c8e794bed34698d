// Reading the text form of dialog templates.
#include "platform/dialogs/dialog_template.h"

#include <cstdlib>
#include <map>

#include "platform/dialogs/dialogs.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

// Turns the text of a dialog template into a DialogTemplate, one line at a time.
// ParseDialogTemplate cuts the bytes at newlines, Tokenize splits a line into words and quoted
// strings, and the first token picks the statement. The helpers for numbers, styles, texts and
// rectangles only return false on bad input; the main loop adds the message and line number.
// Parsing stops at the first error, when `out` may already hold earlier statements, so its
// contents count only on success.
constexpr int kMaxCoordinate = 4096;
constexpr size_t kMaxControls = 64;
// Measured on the UTF-8 text with its escapes resolved, before the conversion to CP932.
constexpr size_t kMaxTextBytes = 1024;

// Built on first use and shared by later calls. Names with the value zero, such as BS_PUSHBUTTON
// or ES_LEFT, add no bits but must be listed, because ParseStyle refuses a name it cannot find.
const std::map<std::string, DWORD>& StyleNames() {
  static const std::map<std::string, DWORD> names = {
      {"WS_POPUP", WS_POPUP},
      {"WS_CHILD", WS_CHILD},
      {"WS_VISIBLE", WS_VISIBLE},
      {"WS_CAPTION", WS_CAPTION},
      {"WS_BORDER", WS_BORDER},
      {"WS_SYSMENU", WS_SYSMENU},
      {"WS_GROUP", WS_GROUP},
      {"WS_TABSTOP", WS_TABSTOP},
      {"DS_SETFONT", DS_SETFONT},
      {"DS_MODALFRAME", DS_MODALFRAME},
      {"BS_PUSHBUTTON", BS_PUSHBUTTON},
      {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_CHECKBOX", BS_CHECKBOX},
      {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
      {"BS_RADIOBUTTON", BS_RADIOBUTTON},
      {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
      {"ES_LEFT", ES_LEFT},
      {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
      {"SS_LEFT", SS_LEFT},
  };
  return names;
}

struct Token {
  std::string text;
  // Kept apart from the text so that ParseNumber can refuse a quoted "12" and ParseText can refuse
  // a bare word.
  bool quoted = false;
};

// Splits a line into words and quoted strings; false on an unclosed quote
// or an unknown escape.
bool Tokenize(const std::string& line, std::vector<Token>& tokens) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token t;
    // A quote opens a string only at the start of a token; inside a bare word it is an ordinary
    // character.
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // A backslash at the very end of the line has nothing to escape.
          if (i >= line.size()) return false;
          char e = line[i++];
          if (e == 'n')
            t.text += '\n';
          else if (e == '"' || e == '\\')
            t.text += e;
          else
            return false;
        } else {
          t.text += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    }
    // An empty pair of quotes still gives a token, with empty text, so a control without a label
    // keeps its full count of fields.
    tokens.push_back(std::move(t));
  }
  return true;
}

bool ParseNumber(const Token& t, long min, long max, int& out) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(t.text.c_str(), &end, 0);
  // Trailing characters are refused, so "12px" fails. A number too large for long is clamped by
  // strtol to the end of its range, which lies outside the limits the callers pass.
  if (*end != '\0' || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

// "NAME|NAME|0x10": every part a known name or a number.
bool ParseStyle(const std::string& text, DWORD& out) {
  out = 0;
  size_t start = 0;
  // The bound includes text.size() so that a trailing bar gives one more, empty part and is
  // refused: in "WS_CHILD|" the second part starts at 9, the size. Empty text fails the same way.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (part.empty()) return false;
    auto it = StyleNames().find(part);
    if (it != StyleNames().end()) {
      out |= it->second;
    } else {
      char* end = nullptr;
      unsigned long v = std::strtoul(part.c_str(), &end, 0);
      // strtoul would accept a minus sign and wrap the value, so it is refused by hand. The upper
      // bound matters where unsigned long is wider than 32 bits.
      if (*end != '\0' || part[0] == '-' || v > 0xFFFFFFFFul) return false;
      out |= static_cast<DWORD>(v);
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return true;
}

bool ParseText(const Token& t, std::string& out) {
  if (!t.quoted || t.text.size() > kMaxTextBytes) return false;
  out = Utf8ToCp932(t.text);
  return true;
}

// Reads four tokens from `first` without a size check, so callers compare tokens.size()
// beforehand. Values ahead of a bad one are already stored when this fails.
bool ParseRect(const std::vector<Token>& tokens, size_t first, int& x, int& y, int& w, int& h) {
  return ParseNumber(tokens[first], 0, kMaxCoordinate, x) && ParseNumber(tokens[first + 1], 0, kMaxCoordinate, y) &&
         ParseNumber(tokens[first + 2], 0, kMaxCoordinate, w) &&
         ParseNumber(tokens[first + 3], 0, kMaxCoordinate, h);
}

}  // namespace

bool ParseDialogTemplate(std::span<const uint8_t> bytes, DialogTemplate& out, std::string& error) {
  out = DialogTemplate{};
  const std::string text(bytes.begin(), bytes.end());
  bool haveDialog = false;
  size_t pos = 0;
  int lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its newline.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    std::vector<Token> tokens;
    if (!Tokenize(line, tokens)) return fail("unclosed quote or unknown escape");
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#')) continue;
    const std::string& keyword = tokens[0].text;
    if (!haveDialog && keyword != "DIALOG") return fail("DIALOG must come first");
    if (keyword == "DIALOG") {
      if (haveDialog) return fail("a second DIALOG");
      if (tokens.size() != 5 || !ParseRect(tokens, 1, out.x, out.y, out.width, out.height))
        return fail("DIALOG needs x y width height");
      haveDialog = true;
    } else if (keyword == "STYLE") {
      std::string joined;
      // Joining drops the spaces around bars: "WS_POPUP | WS_CAPTION" becomes
      // "WS_POPUP|WS_CAPTION". Two names without a bar run together into one unknown name.
      for (size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].quoted) return fail("STYLE takes names");
        joined += tokens[i].text;
      }
      if (!ParseStyle(joined, out.style)) return fail("unknown style '" + joined + "'");
    } else if (keyword == "CAPTION") {
      if (tokens.size() != 2 || !ParseText(tokens[1], out.caption)) return fail("CAPTION needs one quoted text");
    } else if (keyword == "FONT") {
      if (tokens.size() != 3 || !ParseNumber(tokens[1], 1, 72, out.pointSize) ||
          !ParseText(tokens[2], out.fontFace))
        return fail("FONT needs points and a quoted face");
    } else if (keyword == "CONTROL") {
      ControlTemplate c;
      // Checked before the fields are indexed: the rectangle is tokens 4 to 7 and the text is
      // token 8.
      if (tokens.size() != 9) return fail("CONTROL needs id class style x y width height text");
      if (!ParseNumber(tokens[1], -1, 65535, c.id)) return fail("bad control id");
      c.className = tokens[2].text;
      // Lowers ASCII letters only, independent of the locale; KindOf later compares with
      // lower-case names.
      for (char& ch : c.className)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      if (c.className != "button" && c.className != "edit" && c.className != "static")
        return fail("unknown control class '" + tokens[2].text + "'");
      // The style is a single token here and cannot be left out, so a control with no style of its
      // own writes 0.
      if (tokens[3].quoted || !ParseStyle(tokens[3].text, c.style)) return fail("unknown style '" + tokens[3].text + "'");
      c.style |= WS_CHILD | WS_VISIBLE;
      if (!ParseRect(tokens, 4, c.x, c.y, c.width, c.height)) return fail("bad control rectangle");
      if (!ParseText(tokens[8], c.text)) return fail("control text must be quoted");
      if (out.controls.size() >= kMaxControls) return fail("too many controls");
      out.controls.push_back(std::move(c));
    } else {
      return fail("unknown statement '" + keyword + "'");
    }
  }
  // Reached when the input is empty or holds just blank and comment lines; there is no line to
  // name.
  if (!haveDialog) {
    error = "no DIALOG statement";
    return false;
  }
  return true;
}

}  // namespace platform
