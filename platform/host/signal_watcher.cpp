#include "platform/host/signal_watcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace host {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kSignalled = 1;
constexpr char kStop = 0;

// What the handler may touch: a lock-free flag and the pipe's write end.
std::atomic<bool> g_requested{false};
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct sigaction g_previous[std::size(kSignals)];
bool g_caught[std::size(kSignals)] = {};

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  g_requested.store(true);
  const int fd = g_writeEnd.load();
  if (fd >= 0) {
    // A full pipe already holds a wake-up; the byte is not needed then.
    [[maybe_unused]] const ssize_t written = write(fd, &kSignalled, 1);
  }
  errno = saved;
}

}  // namespace

SignalWatcher::SignalWatcher(std::function<void()> wake) : wake_(std::move(wake)) {
  if (pipe2(pipe_, O_CLOEXEC) != 0) {
    std::perror("quillon: no pipe for the termination signals");
    pipe_[0] = pipe_[1] = -1;
  } else {
    // The handler never blocks on a full pipe.
    fcntl(pipe_[1], F_SETFL, fcntl(pipe_[1], F_GETFL) | O_NONBLOCK);
    g_writeEnd.store(pipe_[1]);
    thread_ = std::thread([this] { Watch(); });
  }
  g_requested.store(false);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now{};
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    now.sa_handler = OnTerminationSignal;
    sigemptyset(&now.sa_mask);
    now.sa_flags = SA_RESTART;
    g_caught[i] = sigaction(kSignals[i], &now, nullptr) == 0;
  }
}

SignalWatcher::~SignalWatcher() {
  for (size_t i = 0; i < std::size(kSignals); ++i)
    if (g_caught[i]) sigaction(kSignals[i], &g_previous[i], nullptr), g_caught[i] = false;
  g_writeEnd.store(-1);
  if (thread_.joinable()) {
    // Blocking: the stop byte must arrive even behind a full pipe's bytes.
    fcntl(pipe_[1], F_SETFL, fcntl(pipe_[1], F_GETFL) & ~O_NONBLOCK);
    while (write(pipe_[1], &kStop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int& fd : pipe_)
    if (fd >= 0) close(fd), fd = -1;
}

bool SignalWatcher::TakeRequest() { return g_requested.exchange(false); }

void SignalWatcher::Watch() {
  for (;;) {
    char byte = kStop;
    const ssize_t n = read(pipe_[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kStop) return;
    if (wake_) wake_();
  }
}

}  // namespace host
