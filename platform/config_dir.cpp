/*
 * Builds the path from the environment anew on each call, falling back to the working directory
 * when HOME is unset or empty too.
 */
#include "platform/config_dir.h"

#include <cstdlib>

namespace platform {

std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/quillon";
  const char* home = std::getenv("HOME");
  std::string base = (home && *home) ? std::string(home) : std::string(".");
  return base + "/.config/quillon";
}

}  // namespace platform
