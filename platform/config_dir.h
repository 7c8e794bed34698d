// The user's configuration directory for the program: $XDG_CONFIG_HOME/quillon,
// or ~/.config/quillon when XDG_CONFIG_HOME is unset or empty. It holds the
// registry file and stands in for the platform's Windows directory.
#pragma once

#include <string>

namespace platform {

// The directory path without a trailing '/'. Not created here.
std::string ConfigDirectory();

}  // namespace platform
