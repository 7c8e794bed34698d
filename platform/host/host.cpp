#include "platform/host/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host {
namespace {
Host* g_current = nullptr;
}

Host& Current() {
  if (!g_current) {
    std::fprintf(stderr, "platform services used without platform::Start\n");
    std::abort();
  }
  return *g_current;
}

bool HasCurrent() { return g_current != nullptr; }

void SetCurrent(Host* host) { g_current = host; }

std::string ExecutablePath() {
  // readlink cuts silently at the buffer's end: a result that fills the
  // buffer is read again with a larger one.
  for (size_t size = 4096; size <= (1u << 20); size *= 4) {
    std::vector<char> buffer(size);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
  }
  return std::string();
}

}  // namespace host
