#include "platform/gdi/image_loading.h"

#include "platform/regular_file.h"
#include "platform/resources.h"
#include "platform/text_encoding.h"

namespace platform::gdi {
namespace {

// A picture at the size cap, 32 bits a pixel, with room for its headers
// and palette.
constexpr size_t kMaxFileBytes = kLoadableImage.maxPixels * 4 + 64 * 1024;

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const char* pathCp932) {
  if (!pathCp932 || !*pathCp932) return std::nullopt;
  std::string raw = pathCp932;
  bool ascii = true;
  for (unsigned char c : raw) ascii = ascii && c < 0x80;
  std::vector<uint8_t> bytes;
  // A name in the code page is looked for as UTF-8 first, then byte for byte.
  if (!ascii) {
    const ReadResult utf8 = ReadRegularFile(Cp932ToUtf8(raw), kMaxFileBytes, bytes);
    if (utf8 == ReadResult::Ok) return bytes;
    if (utf8 != ReadResult::Missing) return std::nullopt;
  }
  if (ReadRegularFile(raw, kMaxFileBytes, bytes) != ReadResult::Ok) return std::nullopt;
  return bytes;
}

BmpResult DecodeResource(LPCSTR type, LPCSTR name) {
  std::span<const uint8_t> bytes = ResourceBytes(type, name);
  if (bytes.empty()) return BmpResult{BmpError::NotBmp, {}};
  return DecodeBmp(bytes.data(), bytes.size(), kLoadableImage);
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
