#include "platform/config_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/quillon";
  const char* home = std::getenv("HOME");
  std::string base = (home && *home) ? std::string(home) : std::string(".");
  return base + "/.config/quillon";
}

bool EnsureConfigDirectory() {
  std::error_code ec;
  std::filesystem::create_directories(ConfigDirectory(), ec);
  return std::filesystem::is_directory(ConfigDirectory(), ec);
}

}  // namespace platform
