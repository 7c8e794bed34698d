/*
 * Installs one handler for the signals in kSignals; it only sets an atomic flag, which TakeRequest
 * reads and clears in one step, so several signals between two calls count as one request.
 */
#include "platform/host/signal_watcher.h"

#include <signal.h>

#include <atomic>
#include <iterator>

namespace host {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// All the handler touches: a lock-free flag.
std::atomic<bool> g_requested{false};
// A lock taken inside the handler could deadlock with the thread it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_previous[std::size(kSignals)];
bool g_caught[std::size(kSignals)] = {};

extern "C" void OnTerminationSignal(int) { g_requested.store(true); }

}  // namespace

SignalWatcher::SignalWatcher() {
  g_requested.store(false);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now{};
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    // g_caught stays false here, so the destructor leaves this signal alone.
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
}

bool SignalWatcher::TakeRequest() { return g_requested.exchange(false); }

}  // namespace host
