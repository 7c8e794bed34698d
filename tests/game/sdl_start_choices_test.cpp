// What the SDL host decides from the environment before SDL starts: which
// video drivers it tries, and whether libdbus can find a session bus (else
// SDL is told there is none, so nothing tries to exec dbus-launch).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/sdl/sdl_session_bus.h"
#include "platform/host/sdl/sdl_video.h"

namespace {

using Drivers = std::vector<std::string>;

// An unset and an empty SDL_VIDEODRIVER count the same, while a named driver is tried alone and
// WAYLAND_DISPLAY is then ignored. The order of the list matters, as vector equality checks it:
// with nothing named and WAYLAND_DISPLAY "wayland-0", x11 must come before wayland.
TEST(SdlStartChoices, WaylandIsTriedOnlyWhereNamedOrAnnounced) {
  struct Case {
    const char* named;
    const char* waylandDisplay;
    Drivers expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, {"x11"}},
      {"", "", {"x11"}},
      {nullptr, "wayland-0", {"x11", "wayland"}},
      {"wayland", nullptr, {"wayland"}},
      {"x11", "wayland-0", {"x11"}},
      {"kmsdrm", nullptr, {"kmsdrm"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::VideoDriversFor(c.named, c.waylandDisplay), c.expected)
        << "SDL_VIDEODRIVER " << (c.named ? c.named : "unset") << ", WAYLAND_DISPLAY "
        << (c.waylandDisplay ? c.waylandDisplay : "unset");
}

// Builds a scratch tree in which /socket and /file both hold a "bus", one a socket and one a
// regular file, and /tool and /plain both hold a "dbus-launch", one executable and one not. A test
// picks its situation by passing these directories as the runtime directory or PATH.
class SessionBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/quillon-session-bus-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    for (const char* sub : {"/socket", "/file", "/tool", "/plain"}) ASSERT_EQ(mkdir((dir_ + sub).c_str(), 0700), 0);
    // A listening socket named "bus", as the user's bus daemon leaves it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir_ + "/socket/bus";
    // Strictly less, so that the zero strcpy adds still fits in sun_path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_, 0);
    // bind creates the socket file. Closing the descriptor leaves that file in place, which is why
    // TearDown unlinks it as well.
    ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Touch(dir_ + "/file/bus", 0600);
    Touch(dir_ + "/tool/dbus-launch", 0700);
    Touch(dir_ + "/plain/dbus-launch", 0600);
  }
  // Runs even when an assertion ended SetUp early, so socket_ may still be -1 and some paths may
  // not exist; the results of unlink and rmdir are ignored for that reason.
  void TearDown() override {
    if (socket_ >= 0) close(socket_);
    for (const char* path : {"/socket/bus", "/file/bus", "/tool/dbus-launch", "/plain/dbus-launch"})
      unlink((dir_ + path).c_str());
    // rmdir removes empty directories only, so the files go first and "", which stands for dir_
    // itself, comes last.
    for (const char* sub : {"/socket", "/file", "/tool", "/plain", ""}) rmdir((dir_ + sub).c_str());
  }
  // chmod sets the exact mode, since the one fopen gives depends on the umask. A failed ASSERT
  // here returns from Touch alone, not from SetUp.
  static void Touch(const std::string& path, mode_t mode) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }

  std::string dir_;
  int socket_ = -1;
};

TEST_F(SessionBus, IsReachableByAddressUserSocketOrLauncherOnly) {
  // Named strings rather than temporaries: the cases keep their c_str() pointers until the loop is
  // done.
  const std::string socketDir = dir_ + "/socket", fileDir = dir_ + "/file";
  // The first entry of toolPath does not exist, so the search has to carry on to the second to
  // find the launcher.
  const std::string toolPath = "/nonexistent:" + dir_ + "/tool", plainPath = dir_ + "/plain";
  struct Case {
    const char* address;
    const char* runtimeDir;
    const char* path;
    bool reachable;
  };
  // Null means unset. An empty address falls through to the runtime directory, and "::" holds
  // nothing but empty PATH entries, which must not count as a place where the launcher was found.
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", nullptr, nullptr, true},
      {"", socketDir.c_str(), nullptr, true},
      {nullptr, fileDir.c_str(), plainPath.c_str(), false},  // "bus" is no socket; dbus-launch not executable
      {nullptr, nullptr, toolPath.c_str(), true},
      {nullptr, "", "", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "::", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::SessionBusReachable(c.address, c.runtimeDir, c.path), c.reachable)
        << "address " << (c.address ? c.address : "unset") << ", runtime dir "
        << (c.runtimeDir ? c.runtimeDir : "unset") << ", PATH " << (c.path ? c.path : "unset");
}

}  // namespace
