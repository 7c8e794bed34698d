/*
 * Hands the wait to whichever host is current at the call.
 */
#include "platform/clock.h"

#include "platform/host/host.h"

namespace platform {

void SleepUntilTime(DWORD reading) { host::Current().SleepUntilReading(reading); }

}  // namespace platform
