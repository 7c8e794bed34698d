/*
 * Turns the query string of a submission into a checked Submission, or into a Rejection that can
 * name the field. ParseSubmissionQuery splits the query into views of the five fields, then checks
 * them one after another and stops at the first failure; DecodeName and ParseDecimal do the strict
 * decoding. The digest comes last, because it needs the decoded name, the score and the check
 * value.
 */
#include "server/submission_query.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "game/score_digest.h"
#include "server/cp932_text.h"

namespace scores {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The characters that URL encoders may leave bare: letters, digits and the
// four unreserved marks. The game escapes the marks too, but a client that
// normalises its URL may not.
bool IsUnreserved(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// A decimal number with an optional leading minus, in [min, max].
std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min, int64_t max) {
  // Twelve characters hold any signed 32-bit number, such as -2147483648 with its 11, and cannot
  // overflow the int64_t below.
  if (text.empty() || text.size() > 12) return std::nullopt;
  size_t digits = text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  int64_t value = 0;
  // from_chars reads the minus itself, so it gets the whole text. With min 0, -5 is refused here
  // but -0 passes as 0.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

// Null for a broken escape or for a character that had to be escaped, + and space included. An
// empty input gives an empty name.
std::optional<std::string> DecodeName(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '%') {
      // Both digits must be there: %4 has size 2 and fails, while %41 has size 3 and gives 4 * 16
      // + 1 = 65.
      if (i + 2 >= encoded.size()) return std::nullopt;
      const int hi = HexValue(encoded[i + 1]), lo = HexValue(encoded[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      const char byte = static_cast<char>(hi * 16 + lo);
      if (byte == '\0') return std::nullopt;  // the game's names end at a zero byte
      out += byte;
      i += 2;
    } else if (IsUnreserved(c)) {
      out += c;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

ParsedQuery ParseSubmissionQuery(std::string_view query) {
  ParsedQuery result;
  // Ends the parse with the first fault found. Only kCheckMismatch comes with the submission
  // filled in, so a caller must look at the rejection before using it.
  auto reject = [&result](Rejection r, std::string field = {}) {
    result.rejection = r;
    result.field = std::move(field);
    return result;
  };
  if (query.size() > kMaxQueryBytes) return reject(Rejection::kQueryTooLong);

  // The five fields by name; other fields are ignored.
  static constexpr std::array<std::string_view, 5> kFields = {"name", "score", "check", "data", "type"};
  // Absent and empty differ: "name=" or a bare "name" counts as present with an empty value, and a
  // second one is a repeat.
  std::array<std::optional<std::string_view>, kFields.size()> values;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    for (size_t f = 0; f < kFields.size(); ++f) {
      if (key != kFields[f]) continue;
      if (values[f]) return reject(Rejection::kRepeatedField, std::string(key));
      values[f] = value;
    }
  }
  for (size_t f = 0; f < kFields.size(); ++f)
    if (!values[f]) return reject(Rejection::kMissingField, std::string(kFields[f]));
  const std::string_view name = *values[0], score = *values[1], check = *values[2], data = *values[3],
                         type = *values[4];

  std::optional<std::string> bytes = DecodeName(name);
  if (!bytes) return reject(Rejection::kBadNameEncoding, "name");
  // CP932's trail bytes start at 0x40, so these bytes are never part of a character.
  if (std::any_of(bytes->begin(), bytes->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return reject(Rejection::kNameControlByte, "name");
  // Counts decoded bytes, not the query's characters: %83%41 is two.
  if (bytes->size() > kMaxNameBytes) return reject(Rejection::kNameTooLong, "name");
  std::optional<std::string> utf8 = Cp932ToUtf8(*bytes);
  if (!utf8) return reject(Rejection::kNameNotCp932, "name");

  // The game formats the score with %d: a non-negative signed 32-bit number.
  const std::optional<int64_t> scoreValue = ParseDecimal(score, 0, std::numeric_limits<int32_t>::max());
  if (!scoreValue) return reject(Rejection::kBadScore, "score");
  // The store builds on this: its Count asks for the entries above 0.
  if (*scoreValue == 0) return reject(Rejection::kZeroScore, "score");
  const std::optional<int64_t> checkValue =
      ParseDecimal(check, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!checkValue) return reject(Rejection::kBadCheck, "check");
  if (data != "0") return reject(Rejection::kBadData, "data");
  if (type != "c") return reject(Rejection::kBadType, "type");

  result.submission.name = std::move(*bytes);
  result.submission.displayName = std::move(*utf8);
  result.submission.score = static_cast<uint32_t>(*scoreValue);
  result.submission.check = static_cast<int32_t>(*checkValue);
  // Taken over the CP932 bytes, not the UTF-8. c_str() gives the whole name, since DecodeName lets
  // no zero byte through.
  if (!score_digest::Matches(result.submission.name.c_str(), result.submission.score, result.submission.check))
    return reject(Rejection::kCheckMismatch, "check");
  return result;
}

}  // namespace scores
