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
// short, so they are looked through by hand before memchr is asked.
const char* LineEnd(const char* p, const char* end) {
  for (const char* stop = end - p > 32 ? p + 32 : end; p < stop; ++p)
    if (*p == '\n') return p;
  if (p == end) return end;
  const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return nl ? static_cast<const char*>(nl) : end;
}

bool ParseType(std::string_view token, DWORD& type, bool& decimalDword) {
  if (token == "dword") {  // by far the most common
    type = kRegDword;
    decimalDword = true;
    return true;
  }
  decimalDword = false;
  for (const auto& t : kTypeNames) {
    if (t.name == token) {
      type = t.type;
      decimalDword = t.type == kRegDword;
      return true;
    }
  }
  if (token.empty()) return false;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), type);
  return ec == std::errc() && end == token.data() + token.size();
}

bool CheckKeyInner(std::string_view inner, const char*& fault) {
  fault = "bad key";
  if (inner.empty()) return true;  // the root key
  size_t depth = 0;
  bool ok = true;
  ForEachComponent(inner, [&](std::string_view part) {
    if (depth++ == kMaxKeyDepth) {
      fault = "key too deep";
      return ok = false;
    }
    return ok = !part.empty() && part.size() <= 2 * kMaxRegistryKeyName && IsHex(part, true);
  });
  // A trailing backslash leaves an empty last component.
  if (ok && inner.back() == '\\') {
    if (depth == kMaxKeyDepth) fault = "key too deep";
    return false;
  }
  return ok;
}

}  // namespace

// The line is trimmed: name (hex, then blanks or '\r') '=' type ':' payload.
bool SplitValueLine(std::string_view line, ValueLine& out) {
  size_t i = 0;
  while (i < line.size() && HexValue(line[i]) != 0xFF) ++i;
  out.name = line.substr(0, i);
  while (i < line.size() && (IsBlank(line[i]) || line[i] == '\r')) ++i;
  if (i == line.size() || line[i] != '=') return false;
  const size_t eq = i;
  while (i < line.size() && line[i] != ':') ++i;
  if (i == line.size()) return false;
  const size_t colon = i;
  if (out.name.size() > 2 * kMaxRegistryValueName || !IsHex(out.name, true)) return false;
  if (!ParseType(Trim(line.substr(eq + 1, colon - eq - 1)), out.type, out.decimal)) return false;
  out.payload = Trim(line.substr(colon + 1));
  if (!out.decimal) return IsHex(out.payload, false);
  DWORD v = 0;
  auto [end, ec] = std::from_chars(out.payload.data(), out.payload.data() + out.payload.size(), v);
  return !out.payload.empty() && ec == std::errc() && end == out.payload.data() + out.payload.size();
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
      if (checked) {
        ValueLine parts;
        if (!inKey) return fail("value outside a key");
        if (!SplitValueLine(line, parts)) return fail("bad value");
      }
      if (wanted) visitor.OnValue(line);
    }
  }
  ++lineNumber;
  if (version == 0) return fail("missing header");
  if (version == 2 && !ended) return fail("file cut short (no end line)");
  return true;
}

}  // namespace platform::registry
