#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {
Host* g_current = nullptr;
}

Host& Current() {
  if (!g_current) {
    std::fprintf(stderr, "no host installed\n");
    std::abort();
  }
  return *g_current;
}

bool HasCurrent() { return g_current != nullptr; }

void SetCurrent(Host* host) { g_current = host; }

}  // namespace host
