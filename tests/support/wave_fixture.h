// Wave files built in code: RIFF images from chunks, and PCM waves of a
// constant level, whose loudness after the mixer is easy to predict.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testwave {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// A chunk; `claimed` overrides the size field (for chunks that lie).
inline Bytes Chunk(const char id[5], const Bytes& body, int64_t claimed = -1) {
  Bytes b(id, id + 4);
  Put32(b, claimed >= 0 ? static_cast<uint32_t>(claimed) : static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks, const char form[5] = "WAVE") {
  Bytes body(form, form + 4);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

inline Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& extra = {},
                 bool withExtraCount = false) {
  Bytes b;
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  if (withExtraCount || !extra.empty()) {
    Put16(b, static_cast<uint16_t>(extra.size()));
    b.insert(b.end(), extra.begin(), extra.end());
  }
  return b;
}

// 16-bit mono PCM at `rate` holding `frames` samples of `level`.
inline Bytes Level16(uint32_t rate, uint32_t frames, int16_t level) {
  Bytes samples;
  for (uint32_t i = 0; i < frames; ++i) Put16(samples, static_cast<uint16_t>(level));
  return Riff({Chunk("fmt ", Fmt(1, 1, rate, 16)), Chunk("data", samples)});
}

}  // namespace testwave
