// The digest that ties a high-score entry's name to its score. It depends on
// nothing else, so that every program that reads or checks entries (the game
// and the score server) links this very code.
//
// The rule, in full:
//   digest = sum over the name's bytes (as stored, CP932, up to the first zero
//            byte) of (byte as signed 8-bit + 53), plus the score, all modulo
//            2^32 (unsigned arithmetic);
//   check  = digest * 256 + r, modulo 2^32, where r is a random number 0..255.
//   Check values are stored in the table (a REG_DWORD holding the same 32
//   bits) and sent to the server as signed 32-bit numbers, in decimal, so they
//   are often negative; scores are sent the same way.
//   An entry passes the check test when its stored check value and a fresh one
//   for its name and score have the same quotient by 256, both taken as
//   unsigned 32-bit numbers (a received "-18432" is 4294948864 first); the
//   random part never matters. The game's readers also require the score to
//   be non-zero.
// Because 256 is a power of two, the quotient stays exact when the product
// wraps: it is the low 24 bits of the digest.
//
// Examples: "ab" with score 5 has digest (97 + 53) + (98 + 53) + 5 = 306 and
// check values 78336 to 78591; the one byte 0x83 with score 0 has digest
// 2^32 - 72 and check values -18432 to -18177.
#pragma once

#include <cstdint>

namespace score_digest {

constexpr uint32_t kByteOffset = 53;
constexpr uint32_t kFactor = 256;

// The digest of a zero-terminated name and a score.
uint32_t Digest(const char* name, uint32_t score);
// The check value for a digest and a random part (only its value mod 256 counts).
int32_t CheckValue(uint32_t digest, uint32_t random);
// True when the check value carries the digest of name and score.
bool Matches(const char* name, uint32_t score, int32_t check);

}  // namespace score_digest
