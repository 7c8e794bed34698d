#include "platform/clock.h"

#include "platform/host/host.h"

namespace platform {

void SleepUntilTime(DWORD reading) {
  if (host::HasCurrent()) host::Current().SleepUntilReading(reading);
}

}  // namespace platform
