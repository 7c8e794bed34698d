/*
 * Turns a registry tree into the file's text and back. Writing walks the tree depth first, each
 * key's values before its subkeys, between a header and an end line. Reading leaves the syntax to
 * WalkRegistry, whose checked walk calls a builder for each key and value line; the builder
 * decodes without testing for errors, because a line reaches it only after passing the checks. The
 * type and the payload of a value are written by separate functions that must agree on when a
 * dword is decimal.
 */
#include "platform/registry/registry_format.h"

#include "platform/registry/registry.h"
#include "platform/registry/registry_lines.h"
#include "platform/text_encoding.h"

namespace platform::registry {
namespace {

constexpr DWORD kRegDword = 4;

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

// A name or text shown in a comment: one line of UTF-8, control bytes as '.'.
std::string Readable(std::string_view cp932) {
  std::string clean(cp932);
  for (char& c : clean) {
    unsigned char u = static_cast<unsigned char>(c);
    // A line break kept here would end the comment and leave the rest of the name to be parsed as
    // a line. The second bytes of CP932 characters start at 0x40 and skip 0x7F, so double-byte
    // characters are not broken.
    if (u < 0x20 || u == 0x7F) c = '.';
  }
  return Cp932ToUtf8(clean);
}

std::string TypeToken(const Value& value) {
  // The word "dword" promises a decimal payload, so a dword of any other size gets its number: two
  // bytes 01 02 are written as 4:0102 and read back as hex.
  if (value.type == kRegDword && value.data.size() != 4) return std::to_string(value.type);
  for (const auto& t : kTypeNames)
    if (t.type == value.type) return std::string(t.name);
  return std::to_string(value.type);
}

std::string Payload(const Value& value) {
  if (value.type == kRegDword && value.data.size() == 4) {
    DWORD v = 0;
    // The data is lowest byte first, so it is gathered from the last byte down: d2 04 00 00
    // becomes 0x04D2, written 1234.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
    return std::to_string(v);
  }
  return Hex(value.data);
}

std::string Comment(const Value& value) {
  std::string line = "# " + (value.name.empty() ? std::string("(default)") : Readable(value.name));
  if (value.type == 1 || value.type == 2 || value.type == 7) {
    std::string_view text(value.data);
    // Text ends at its first zero byte, so a multi_sz shows only its first string. With no zero
    // byte, find gives npos and the whole text stays.
    text = text.substr(0, text.find('\0'));
    if (text.size() > 64) text = text.substr(0, 64);
    line += " \"" + Readable(text) + "\"";
  }
  return line;
}

// Builds the tree from the lines of a checked walk.
class TreeBuilder : public LineVisitor {
 public:
  explicit TreeBuilder(Tree& tree) : tree_(tree) {}
  bool OnKey(std::string_view inner) override {
    KeyPath path;
    ForEachComponent(inner, [&](std::string_view part) {
      Unhex(part, path.emplace_back());
      return true;
    });
    tree_.CreateKey(path);
    current_ = tree_.FindKey(path);
    return true;
  }
  void OnValue(std::string_view line, size_t) override {
    ValueLine parts;
    SplitValueLine(line, parts);
    Value value = DecodeValueLine(parts);
    // Taken before the move below empties value.name. If a name occurs twice under a key, the
    // later line wins.
    std::string folded = FoldName(value.name);
    current_->values[folded] = std::move(value);
  }

 private:
  Tree& tree_;
  // Set by OnKey before OnValue can use it, as the checked walk rejects a value line that precedes
  // the first key line.
  Key* current_ = nullptr;
};

// Appends the lines of key and its subkeys; path and readable are the key's
// path in hex and as text.
void FormatKey(const Key& key, bool root, bool comments, std::string& path, std::string& readable, std::string& out) {
  // A key with subkeys but no values gets no line, since its subkeys' paths imply it. An empty key
  // without subkeys needs one, or it would be lost.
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
    // All levels share the two strings, so each subkey's part is cut off again before the next
    // sibling is added.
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
  TreeBuilder builder(tree);
  if (WalkRegistry(text, builder, Walk::kChecked, error)) return true;
  // Drops the keys read before the fault, so a failed parse leaves an empty tree, not half of one.
  tree = Tree();
  return false;
}

}  // namespace platform::registry
