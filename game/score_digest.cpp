/*
 * Sums a name's bytes and score into a digest, then packs it above a random low byte that the
 * comparison divides away.
 */
#include "game/score_digest.h"

namespace score_digest {

uint32_t Digest(const char* name, uint32_t score) {
  uint32_t digest = 0;
  for (const char* p = name; *p; ++p)
    digest += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p))) + kByteOffset;
  return digest + score;
}

int32_t CheckValue(uint32_t digest, uint32_t random) {
  return static_cast<int32_t>(digest * kFactor + random % kFactor);
}

bool Matches(const char* name, uint32_t score, int32_t check) {
  // Multiplying first drops the fresh digest's top eight bits, as happened to the stored one.
  return static_cast<uint32_t>(check) / kFactor == (Digest(name, score) * kFactor) / kFactor;
}

}  // namespace score_digest
