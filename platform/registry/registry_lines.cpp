#include "platform/registry/registry_lines.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/registry/registry.h"
#include "platform/registry/registry_tree.h"

namespace platform::registry {
namespace {

constexpr DWORD kRegDword = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// Even-length hex; with noZero, none of its bytes 0.
bool IsHex(std::string_view hex, bool noZero) {
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const uint8_t hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if ((hi | lo) == 0xFF || (noZero && (hi | lo) == 0)) return false;
  }
  return true;
}

// Where the line that starts at p ends: its '\n', or end. Most lines are
// short, so the first bytes are looked through eight at a time before memchr
// is asked.
const char* LineEnd(const char* p, const char* end) {
  for (int words = 0; words < 4 && end - p >= 8; ++words, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const uint64_t x = w ^ 0x0a0a0a0a0a0a0a0aull;  // a zero byte where w has '\n'
    const uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    if (zero) return p + (__builtin_ctzll(zero) >> 3);  // the lowest is exact
  }
  if (p == end) return end;
  const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return nl ? static_cast<const char*>(nl) : end;
}

bool IsDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9; }

// A decimal number below 2^32, as std::from_chars takes it: digits only.
bool ParseDecimal(std::string_view digits, DWORD& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<DWORD>(v);
  return true;
}

// A type: one of kTypeNames, or its decimal number.
bool ParseType(std::string_view token, DWORD& type, bool& decimalDword) {
  decimalDword = false;
  if (token.empty()) return false;
  if (IsDigit(token.front())) return ParseDecimal(token, type);
  for (const auto& t : kTypeNames) {
    if (t.name == token) {
      type = t.type;
      decimalDword = t.type == kRegDword;
      return true;
    }
  }
  return false;
}

// One pass over the inner text, component by component: each 1 to
// kMaxRegistryKeyName bytes in hex pairs (none of them 0), then a backslash
// or the end. The first fault in the text's order decides which it is: a
// component past kMaxKeyDepth (even an empty or trailing one) is "key too
// deep", any other "bad key".
bool CheckKeyInner(std::string_view inner, const char*& fault) {
  fault = "bad key";
  if (inner.empty()) return true;  // the root key
  const char* p = inner.data();
  const char* const end = p + inner.size();
  for (size_t depth = 1;; ++depth) {
    if (depth > kMaxKeyDepth) {
      fault = "key too deep";
      return false;
    }
    const char* const start = p;
    while (end - p >= 2) {
      const uint8_t bits = HexValue(p[0]) | HexValue(p[1]);
      if (bits == 0xFF) break;
      if (bits == 0) return false;  // a zero byte
      p += 2;
    }
    const size_t size = static_cast<size_t>(p - start);
    if (size == 0 || size > 2 * kMaxRegistryKeyName) return false;
    if (p == end) return true;
    if (*p != '\\') return false;  // an odd digit, or a byte that is none
    if (++p == end) {  // a trailing backslash: an empty last component
      if (depth == kMaxKeyDepth) fault = "key too deep";
      return false;
    }
  }
}

// A value line as the program writes it: the hex name, '=', the type, ':'
// and the payload up to the line's end, without a blank or a '\r'. Gives
// where the line ends (its '\n', or end) when the line at p is one that
// SplitValueLine takes, the line being its own trimmed form; null for any
// other (the line is then taken apart as any line is). nameEnd is where its
// hex name ends.
inline __attribute__((always_inline)) const char* PlainValueLineEnd(const char* p, const char* end,
                                                                    const char*& nameEnd) {
  const char* const start = p;
  while (end - p >= 2) {
    const uint8_t bits = HexValue(p[0]) | HexValue(p[1]);
    if (bits == 0xFF) break;
    if (bits == 0) return nullptr;  // a zero byte in the name
    p += 2;
  }
  // An odd digit leaves p on a digit, not '='.
  if (p == end || *p != '=' || static_cast<size_t>(p - start) > 2 * kMaxRegistryValueName) return nullptr;
  nameEnd = p;
  const char* const token = ++p;
  bool decimal = false;
  if (p < end && IsDigit(*p)) {
    // A type number, read here as ParseDecimal reads it: digits only, below
    // 2^32, then the colon.
    uint64_t type = 0;
    do {
      type = type * 10 + static_cast<unsigned>(*p++ - '0');
      if (type > 0xFFFFFFFFu) return nullptr;
    } while (p < end && IsDigit(*p));
    if (p == end || *p != ':') return nullptr;
  } else {
    while (p < end && *p != ':' && *p != '\n') ++p;
    if (p == end || *p != ':') return nullptr;
    // A token that ParseType takes has no blanks to trim.
    DWORD type = 0;
    decimal = p - token == 5 && std::memcmp(token, "dword", 5) == 0;
    if (!decimal && !ParseType(std::string_view(token, static_cast<size_t>(p - token)), type, decimal)) return nullptr;
  }
  ++p;
  if (decimal) {
    const char* const digits = p;
    while (p < end && IsDigit(*p)) ++p;
    DWORD value = 0;
    if (!ParseDecimal(std::string_view(digits, static_cast<size_t>(p - digits)), value)) return nullptr;
  } else {
    while (end - p >= 2 && (HexValue(p[0]) | HexValue(p[1])) != 0xFF) p += 2;
  }
  return p == end || *p == '\n' ? p : nullptr;
}

}  // namespace

// The line is trimmed: name (hex, then blanks or '\r') '=' type ':' payload.
bool SplitValueLine(std::string_view line, ValueLine& out) {
  const char* const start = line.data();
  const char* const end = start + line.size();
  const char* p = start;
  uint8_t zero = 1;  // 0 once the name has a zero byte
  while (end - p >= 2) {
    const uint8_t bits = HexValue(p[0]) | HexValue(p[1]);
    if (bits == 0xFF) break;
    zero = static_cast<uint8_t>(zero & (bits != 0));
    p += 2;
  }
  // The name is every hex digit up to the first byte that is none: one more
  // digit makes it odd.
  if (p < end && HexValue(*p) != 0xFF) return false;
  out.name = std::string_view(start, static_cast<size_t>(p - start));
  if (!zero || out.name.size() > 2 * kMaxRegistryValueName) return false;
  while (p < end && (IsBlank(*p) || *p == '\r')) ++p;
  if (p == end || *p != '=') return false;
  const char* const eq = p;
  const void* found = std::memchr(eq, ':', static_cast<size_t>(end - eq));
  if (!found) return false;
  const char* const colon = static_cast<const char*>(found);
  const std::string_view token(eq + 1, static_cast<size_t>(colon - eq - 1));
  if (token == "dword") {  // by far the most common, and never blank around
    out.type = kRegDword;
    out.decimal = true;
  } else if (!ParseType(Trim(token), out.type, out.decimal)) {
    return false;
  }
  out.payload = Trim(std::string_view(colon + 1, static_cast<size_t>(end - colon - 1)));
  if (!out.decimal) return IsHex(out.payload, false);
  DWORD v = 0;
  return ParseDecimal(out.payload, v);
}

std::string_view ValueLineName(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && HexValue(line[i]) != 0xFF) ++i;
  return line.substr(0, i);
}

bool Unhex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const uint8_t hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if ((hi | lo) == 0xFF) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

Value DecodeValueLine(const ValueLine& line) {
  Value value;
  Unhex(line.name, value.name);
  value.type = line.type;
  if (line.decimal) {
    DWORD v = 0;
    std::from_chars(line.payload.data(), line.payload.data() + line.payload.size(), v);
    value.data.assign({static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)});
  } else {
    Unhex(line.payload, value.data);
  }
  return value;
}

bool WalkRegistry(std::string_view text, LineVisitor& visitor, Walk walk, std::string* error) {
  const bool checked = walk == Walk::kChecked;
  int version = 0;
  bool ended = false, inKey = false, wanted = false;
  size_t lineNumber = 0;
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " on line " + std::to_string(lineNumber);
    return false;
  };
  const char* const end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    // Most lines of a large file are key lines or plain value lines, without
    // blanks to trim: checked as they are found.
    if (checked && version != 0 && !ended) {
      if (*p == '[') {
        const char* nl = LineEnd(p + 1, end);
        if (nl - p >= 2 && nl[-1] == ']') {
          ++lineNumber;
          const std::string_view inner(p + 1, static_cast<size_t>(nl - p - 2));
          const char* fault = nullptr;
          if (!CheckKeyInner(inner, fault)) return fail(fault);
          inKey = true;
          wanted = visitor.OnKey(inner);
          p = nl < end ? nl + 1 : end;
          continue;
        }
      } else if (inKey) {
        const char* nameEnd = nullptr;
        if (const char* stop = PlainValueLineEnd(p, end, nameEnd)) {
          ++lineNumber;
          if (wanted)
            visitor.OnValue(std::string_view(p, static_cast<size_t>(stop - p)), static_cast<size_t>(nameEnd - p));
          p = stop < end ? stop + 1 : end;
          continue;
        }
      }
    }
    const char* nl = LineEnd(p, end);
    const std::string_view line = Trim(std::string_view(p, static_cast<size_t>(nl - p)));
    p = nl < end ? nl + 1 : end;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    if (ended) return fail("text after the end line");
    if (version == 0) {
      if (line == kHeader) {
        version = 2;
      } else if (line == kHeaderV1) {
        version = 1;
      } else {
        return fail("missing header");
      }
    } else if (version == 2 && line == kEndLine) {
      ended = true;
    } else if (line.front() == '[') {
      const char* fault = nullptr;
      if (checked && (line.back() != ']' || !CheckKeyInner(line.substr(1, line.size() - 2), fault)))
        return fail(fault ? fault : "bad key");
      inKey = true;
      wanted = visitor.OnKey(line.substr(1, line.size() - 2));
    } else {
      ValueLine parts;
      if (checked) {
        if (!inKey) return fail("value outside a key");
        if (!SplitValueLine(line, parts)) return fail("bad value");
      } else if (wanted) {
        parts.name = ValueLineName(line);
      }
      if (wanted) visitor.OnValue(line, parts.name.size());
    }
  }
  ++lineNumber;
  if (version == 0) return fail("missing header");
  if (version == 2 && !ended) return fail("file cut short (no end line)");
  return true;
}

}  // namespace platform::registry
