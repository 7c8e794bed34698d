// The platform's services live from Start to Stop: every service's state is
// made for one host and dropped with it. A program (or a test) creates a host,
// starts the services on it, runs, stops them, and may then destroy the host.
// Outside Start and Stop a service call stops the program with one line.
#pragma once

namespace host {
class Host;
}

namespace platform {

// Makes every service's state for `host`, which serves them until Stop. Reads
// nothing from the host (no clock, no audio device), so it cannot fail.
// Starting again before Stop aborts.
void Start(host::Host& host);
// Closes the audio device (its callback has ended when this returns), then
// ends every service and clears every test hook. The host may be destroyed
// after it.
void Stop();

}  // namespace platform
