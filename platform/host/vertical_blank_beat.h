// The display's refresh as the hosts pace it: a steady beat whose blanks begin
// at whole multiples of the refresh period on the host's clock, never
// restarted. A wait ends at the first blank that begins after the previous
// wait ended; when that blank has already begun (the caller took longer than
// a period since), the wait ends at once instead of holding the frame back
// for yet another blank. A program that presents back to back is thus paced
// at the refresh rate, and one that paces itself more slowly is not delayed.
#pragma once

#include <cstdint>

namespace host {

class VerticalBlankBeat {
 public:
  // The time (nanoseconds on the host's clock) at which a wait that starts at
  // `nowNs` ends, at least `nowNs`; `hz` is the refresh rate (60 when not
  // positive).
  uint64_t WaitEnd(uint64_t nowNs, int hz);

 private:
  bool waited_ = false;
  uint64_t lastEndNs_ = 0;
};

}  // namespace host
