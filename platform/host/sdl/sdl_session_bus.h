// SDL connects to the user's D-Bus session bus as it starts (for screensaver
// inhibition and input methods). Where no bus runs and dbus-launch is not
// installed, libdbus would still try to exec dbus-launch once along every
// PATH entry. While a NoSessionBusLaunch lives, SDL is told at once that
// there is no bus; wherever a bus can be found or launched, nothing changes.
#pragma once

#include <string>

namespace host {

class NoSessionBusLaunch {
 public:
  NoSessionBusLaunch();
  ~NoSessionBusLaunch();
  NoSessionBusLaunch(const NoSessionBusLaunch&) = delete;
  NoSessionBusLaunch& operator=(const NoSessionBusLaunch&) = delete;

 private:
  bool set_ = false;
};

// Whether libdbus can reach or start a session bus: an address in
// DBUS_SESSION_BUS_ADDRESS, the user bus socket in the runtime directory, or
// a dbus-launch on `path` to start one (values as the environment has them,
// null for unset).
bool SessionBusReachable(const char* busAddress, const char* runtimeDir, const char* path);

}  // namespace host
