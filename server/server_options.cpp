#include "server/server_options.h"

#include <charconv>
#include <cstdlib>

#include "server/client_address.h"

namespace scores {
namespace {

bool ParseInt(std::string_view text, int min, int max, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return false;
  out = value;
  return true;
}

}  // namespace

bool ParseListenAddress(std::string_view text, std::string& host, int& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view address = text.substr(0, colon);
  if (address.front() == '[') {
    if (address.size() < 3 || address.back() != ']') return false;
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string_view::npos) {
    return false;  // an IPv6 address needs its brackets
  }
  int value = 0;
  if (!ParseInt(text.substr(colon + 1), 0, 65535, value)) return false;
  host = std::string(address);
  port = value;
  return true;
}

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& options, bool& help, std::string& error) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    // Every other option takes a value, as the next argument or after '='.
    std::string_view name = arg, value;
    const size_t eq = arg.find('=');
    if (eq != std::string_view::npos) name = arg.substr(0, eq);
    if (name != "--listen" && name != "--db" && name != "--rate-limit" && name != "--threads" &&
        name != "--trusted-proxy" && name != "--backup" && name != "--max-connections" &&
        name != "--max-connections-per-address") {
      error = "unknown option " + std::string(name);
      return false;
    }
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      error = std::string(arg) + " needs a value";
      return false;
    }
    bool ok = true;
    if (name == "--listen") ok = ParseListenAddress(value, options.host, options.port);
    else if (name == "--db") ok = !(options.databasePath = std::string(value)).empty();
    else if (name == "--rate-limit") ok = ParseInt(value, 0, 1000000, options.submissionsPerMinute);
    else if (name == "--threads") ok = ParseInt(value, 1, 1024, options.threads);
    else if (name == "--backup") ok = !(options.backupPath = std::string(value)).empty();
    else if (name == "--max-connections") ok = ParseInt(value, 1, 1000000, options.maxConnections);
    else if (name == "--max-connections-per-address") ok = ParseInt(value, 1, 1000000, options.maxConnectionsPerAddress);
    else ok = !(options.trustedProxy = NormalAddress(value)).empty();
    if (!ok) {
      error = "bad value for " + std::string(name) + ": " + std::string(value);
      return false;
    }
  }
  return true;
}

std::string DefaultDatabasePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/quillon/scores.db";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : ".") + "/.local/share/quillon/scores.db";
}

}  // namespace scores
