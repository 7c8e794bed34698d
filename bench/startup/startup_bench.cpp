// Start-up cost: runs the real program on the headless host until its first
// frame reaches the window and prints the time since the process started,
// tables, fonts, bitmaps, sounds and the synthesizer included.
//
//   startup_bench   ->   startup_ms 123.4 ms
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/shell.h"
#include "game/game.h"
#include "platform/host/headless/headless_host.h"
#include "platform/window.h"
#include "tests/support/scoped_library.h"

namespace {

// When the process started, in seconds since boot (field 22 of /proc/self/stat).
double ProcessStartSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SecondsSinceBoot() {
  struct timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

}  // namespace

int main() {
  const double started = ProcessStartSeconds();
  host::HeadlessHost host;
  testsupport::ScopedLibrary library(host);
  host.SetFrameLimit(1);
  host.PushActivate();
  host.SetPresentHook([&](uint64_t) {
    std::printf("startup_ms %.1f ms\n", (SecondsSinceBoot() - started) * 1000.0);
    std::fflush(stdout);
    std::_Exit(0);
  });
  RegisterGame();
  WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL);
  std::fprintf(stderr, "no frame was presented\n");
  return 1;
}
