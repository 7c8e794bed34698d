#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// Converts `size` bytes with iconv; an invalid or incomplete unit of `unit`
// bytes is skipped and `replacement` (already in the target encoding) written.
std::string Convert(const char* to, const char* from, const char* data, size_t size, size_t unit,
                    std::string_view replacement) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  std::vector<char> buffer(4 * size + 16);
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the offending unit.
      size_t skip = inLeft < unit ? inLeft : unit;
      in += skip;
      inLeft -= skip;
      out.append(replacement);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

// CP932 to UTF-16 or UTF-32 (`encoding`, little-endian), one Char per unit.
template <class Char>
std::basic_string<Char> Widen(const char* encoding, std::string_view cp932) {
  const Char repl = 0xFFFD;
  std::string bytes = Convert(encoding, "CP932", cp932.data(), cp932.size(), 1,
                              std::string_view(reinterpret_cast<const char*>(&repl), sizeof(Char)));
  std::basic_string<Char> out(bytes.size() / sizeof(Char), Char{0});
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Char));
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932.data(), cp932.size(), 1, "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8.data(), utf8.size(), 1, "?"); }

std::u16string Cp932ToUtf16(std::string_view cp932) { return Widen<char16_t>("UTF-16LE", cp932); }

std::string Utf16ToCp932(std::u16string_view utf16) {
  return Convert("CP932", "UTF-16LE", reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2, "?");
}

std::u32string Cp932ToUtf32(std::string_view cp932) { return Widen<char32_t>("UTF-32LE", cp932); }

}  // namespace platform
