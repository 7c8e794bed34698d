/*
 * Decides from the environment whether a session bus can be found or launched, and if not, puts a
 * refusing address in the environment for the lifetime of a NoSessionBusLaunch. The object has to
 * be alive while SDL starts, and its destructor takes the address out again.
 */
#include "platform/host/sdl/sdl_session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace host {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool IsSocket(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A null path counts as empty, and empty entries between colons are skipped. The last entry has no
// colon after it, which empties the rest and ends the loop.
bool OnPath(const char* path, std::string_view program) {
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (dir.empty()) continue;
    const std::string candidate = std::string(dir) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

bool SessionBusReachable(const char* busAddress, const char* runtimeDir, const char* path) {
  if (busAddress && *busAddress) return true;
  if (runtimeDir && *runtimeDir && IsSocket(std::string(runtimeDir) + "/bus")) return true;
  return OnPath(path, "dbus-launch");
}

NoSessionBusLaunch::NoSessionBusLaunch() {
  if (SessionBusReachable(std::getenv(kAddressVariable), std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH")))
    return;
  // libdbus refuses this address without connecting or launching anything.
  set_ = setenv(kAddressVariable, "disabled:", 1) == 0;
}

// The address was replaced only if it was unset or empty, so removing it loses no address of the
// user's.
NoSessionBusLaunch::~NoSessionBusLaunch() {
  // Programs the game starts (the browser) look for a bus of their own.
  if (set_) unsetenv(kAddressVariable);
}

}  // namespace host
