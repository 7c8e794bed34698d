#include "platform/host/vertical_blank_beat.h"

namespace host {
namespace {

constexpr uint64_t kSecondNs = 1000000000;

// The start of the first blank strictly after `t`: blank k begins at
// ceil(k * 1 s / hz), so the beat carries no rounding drift.
uint64_t NextBlank(uint64_t t, uint64_t hz) {
  const uint64_t k = t / kSecondNs * hz + (t % kSecondNs) * hz / kSecondNs + 1;
  return k / hz * kSecondNs + (k % hz * kSecondNs + hz - 1) / hz;
}

}  // namespace

uint64_t VerticalBlankBeat::WaitEnd(uint64_t nowNs, int hz) {
  const uint64_t rate = hz > 0 ? static_cast<uint64_t>(hz) : 60;
  // A clock set back (a test's virtual clock) starts from now again.
  const bool follows = waited_ && lastEndNs_ <= nowNs;
  uint64_t end = NextBlank(follows ? lastEndNs_ : nowNs, rate);
  if (end < nowNs) end = nowNs;
  waited_ = true;
  lastEndNs_ = end;
  return end;
}

}  // namespace host
