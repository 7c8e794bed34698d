#include "platform/registry/registry_format.h"

#include <charconv>
#include <cstdio>

#include "platform/registry/registry.h"
#include "platform/text_encoding.h"

namespace platform::registry {
namespace {

constexpr std::string_view kHeaderV1 = "quillon-registry 1";
constexpr std::string_view kHeader = "quillon-registry 2";
constexpr std::string_view kEndLine = "end";
constexpr DWORD kRegDword = 4;

struct TypeName {
  DWORD type;
  std::string_view name;
};
constexpr TypeName kTypeNames[] = {{0, "none"}, {1, "sz"},       {2, "expand_sz"}, {3, "binary"},
                                   {4, "dword"}, {7, "multi_sz"}, {11, "qword"}};

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unhex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// A name or text shown in a comment: one line of UTF-8, control bytes as '.'.
std::string Readable(std::string_view cp932) {
  std::string clean(cp932);
  for (char& c : clean) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '.';
  }
  return Cp932ToUtf8(clean);
}

std::string TypeToken(const Value& value) {
  if (value.type == kRegDword && value.data.size() != 4) return std::to_string(value.type);
  for (const auto& t : kTypeNames)
    if (t.type == value.type) return std::string(t.name);
  return std::to_string(value.type);
}

std::string Payload(const Value& value) {
  if (value.type == kRegDword && value.data.size() == 4) {
    DWORD v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
    return std::to_string(v);
  }
  return Hex(value.data);
}

std::string Comment(const Value& value) {
  std::string line = "# " + (value.name.empty() ? std::string("(default)") : Readable(value.name));
  if (value.type == 1 || value.type == 2 || value.type == 7) {
    std::string_view text(value.data);
    text = text.substr(0, text.find('\0'));
    if (text.size() > 64) text = text.substr(0, 64);
    line += " \"" + Readable(text) + "\"";
  }
  return line;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

bool ParseType(std::string_view token, DWORD& type, bool& decimalDword) {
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

bool ParseKeyLine(std::string_view inner, KeyPath& path, const char*& fault) {
  path.clear();
  fault = "bad key";
  if (inner.empty()) return true;  // the root key
  size_t start = 0;
  while (true) {
    if (path.size() == kMaxKeyDepth) {
      fault = "key too deep";
      return false;
    }
    size_t end = inner.find('\\', start);
    std::string_view part = inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string name;
    if (part.empty() || part.size() > 2 * kMaxRegistryKeyName || !Unhex(part, name) ||
        name.find('\0') != std::string::npos)
      return false;
    path.push_back(std::move(name));
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool ParseValueLine(std::string_view line, Value& value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  size_t colon = line.find(':', eq + 1);
  if (colon == std::string_view::npos) return false;
  std::string_view name = Trim(line.substr(0, eq));
  if (name.size() > 2 * kMaxRegistryValueName || !Unhex(name, value.name) || value.name.find('\0') != std::string::npos)
    return false;
  bool decimal = false;
  if (!ParseType(Trim(line.substr(eq + 1, colon - eq - 1)), value.type, decimal)) return false;
  std::string_view payload = Trim(line.substr(colon + 1));
  if (!decimal) return Unhex(payload, value.data);
  DWORD v = 0;
  auto [end, ec] = std::from_chars(payload.data(), payload.data() + payload.size(), v);
  if (payload.empty() || ec != std::errc() || end != payload.data() + payload.size()) return false;
  value.data.assign({static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)});
  return true;
}

// Appends the lines of key and its subkeys; path and readable are the key's
// path in hex and as text.
void FormatKey(const Key& key, bool root, bool comments, std::string& path, std::string& readable, std::string& out) {
  if (!root && (!key.values.empty() || key.subkeys.empty())) {
    if (comments) out += "\n# [" + readable + "]\n";
    out += "[" + path + "]\n";
  } else if (root && !key.values.empty()) {
    if (comments) out += "\n# []\n";
    out += "[]\n";
  }
  for (const auto& [foldedName, value] : key.values) {
    if (comments) out += Comment(value) + '\n';
    out += Hex(value.name) + '=' + TypeToken(value) + ':' + Payload(value) + '\n';
  }
  for (const auto& [foldedName, subkey] : key.subkeys) {
    const size_t pathSize = path.size(), readableSize = readable.size();
    if (!root) {
      path += '\\';
      readable += '\\';
    }
    path += Hex(subkey->name);
    if (comments) readable += Readable(subkey->name);
    FormatKey(*subkey, false, comments, path, readable, out);
    path.resize(pathSize);
    readable.resize(readableSize);
  }
}

}  // namespace

std::string FormatRegistry(const Tree& tree, Comments comments) {
  std::string out(kFileSignature);
  out += comments == Comments::kWith
             ? ": the keys and values of HKEY_CURRENT_USER for this user.\n"
               "# Names and data are hex (the comment above each line shows them as text);\n"
               "# 4-byte dwords are decimal. The end line marks a whole file.\n"
             : ": the keys and values of HKEY_CURRENT_USER (names and data in hex).\n";
  out += kHeader;
  out += '\n';
  std::string path, readable;
  FormatKey(tree.Root(), true, comments == Comments::kWith, path, readable, out);
  out += '\n';
  out += kEndLine;
  out += '\n';
  return out;
}

bool ParseRegistry(std::string_view text, Tree& tree, std::string* error) {
  tree = Tree();
  int version = 0;
  bool ended = false;
  Key* current = nullptr;
  size_t lineNumber = 0;
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " on line " + std::to_string(lineNumber);
    tree = Tree();
    return false;
  };
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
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
      KeyPath path;
      const char* fault = nullptr;
      if (line.back() != ']') return fail("bad key");
      if (!ParseKeyLine(line.substr(1, line.size() - 2), path, fault)) return fail(fault);
      tree.CreateKey(path);
      current = tree.FindKey(path);
    } else {
      Value value;
      if (!current) return fail("value outside a key");
      if (!ParseValueLine(line, value)) return fail("bad value");
      std::string folded = FoldName(value.name);
      current->values[folded] = std::move(value);
    }
  }
  ++lineNumber;
  if (version == 0) return fail("missing header");
  if (version == 2 && !ended) return fail("file cut short (no end line)");
  return true;
}

}  // namespace platform::registry
