// A program's entry on the real host: main() hands its program to
// RunOnSdlHost, which starts the platform's services on the SDL host, runs
// the program and stops them again.
#pragma once

namespace platform {

// Runs `program` between platform::Start and platform::Stop on the SDL host
// and gives its exit code.
int RunOnSdlHost(int (*program)());

}  // namespace platform
