// The query of the game's send button:
//   name=<encoded name>&score=<decimal>&check=<decimal>&data=0&type=c
// The game copies ASCII letters and digits and writes every other byte as
// %XX, so the name's CP932 bytes arrive one escape per byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server/submission.h"

namespace scores {

// Longest name the game accepts, in CP932 bytes.
constexpr size_t kMaxNameBytes = 20;
// Longest query taken at all: the game's longest query is well under this.
constexpr size_t kMaxQueryBytes = 512;

enum class Rejection {
  kNone,
  kQueryTooLong,
  kMissingField,    // `field` names it
  kRepeatedField,   // `field` names it
  kBadNameEncoding,  // a broken %-escape, %00, or a byte the game would have escaped
  kNameControlByte,  // a byte below 0x20, or 0x7F: raw in pages and logs it would act
  kNameTooLong,
  kNameNotCp932,
  kBadScore,  // not a decimal number 0 .. 2^31-1
  kZeroScore,
  kBadCheck,  // not a decimal signed 32-bit number
  kCheckMismatch,
  kBadData,
  kBadType,
};

struct ParsedQuery {
  Rejection rejection = Rejection::kNone;
  std::string field;  // the field a rejection is about
  Submission submission;
};

// Decodes an encoded name into its bytes; nothing when an escape is broken,
// a byte is %00, or a character is one that no encoder leaves bare.
std::optional<std::string> DecodeName(std::string_view encoded);

// Checks a raw query (the part after '?', still percent-encoded) by the
// game's own rules, the check value included.
ParsedQuery ParseSubmissionQuery(std::string_view query);

}  // namespace scores
