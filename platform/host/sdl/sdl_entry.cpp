/*
 * Runs a program on an SDL host that outlives the started services.
 */
#include "platform/entry.h"

#include "platform/host/sdl/sdl_host.h"
#include "platform/services.h"

int platform::RunOnSdlHost(int (*program)()) {
  host::SdlHost sdl;
  platform::Start(sdl);
  const int code = program();
  platform::Stop();
  return code;
}
