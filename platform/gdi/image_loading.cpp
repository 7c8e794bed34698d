#include "platform/gdi/image_loading.h"

#include <fstream>

#include "platform/resources.h"
#include "platform/text_encoding.h"

namespace platform::gdi {
namespace {

constexpr std::streamoff kMaxFileBytes = std::streamoff{256} * 1024 * 1024;

std::optional<std::vector<uint8_t>> ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxFileBytes) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const char* pathCp932) {
  if (!pathCp932 || !*pathCp932) return std::nullopt;
  std::string raw = pathCp932;
  bool ascii = true;
  for (unsigned char c : raw) ascii = ascii && c < 0x80;
  if (!ascii)
    if (auto bytes = ReadPath(Cp932ToUtf8(raw))) return bytes;
  return ReadPath(raw);
}

BmpResult DecodeResource(LPCSTR type, LPCSTR name) {
  std::span<const uint8_t> bytes = ResourceBytes(type, name);
  if (bytes.empty()) return BmpResult{BmpError::NotBmp, {}};
  return DecodeBmp(bytes.data(), bytes.size());
}

std::string NameForLog(LPCSTR name) {
  if (!name) return "(null)";
  if (IS_INTRESOURCE(name)) {
    std::string key(1, '#');
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
    return key;
  }
  return name;
}

}  // namespace platform::gdi
