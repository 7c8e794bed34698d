// quillon-scores: the score server behind the game's send button.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/backup_command.h"
#include "server/http_server.h"
#include "server/http_service.h"
#include "server/rate_limiter.h"
#include "server/score_store.h"
#include "server/server_options.h"
#include "server/submission_writer.h"

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Raises the soft limit on open descriptors to the hard one and gives the
// connections the server may hold within it: every connection is one
// descriptor, and the database, the log and the listener need a few.
size_t ConnectionsWithinDescriptorLimit(size_t wanted) {
  constexpr rlim_t kReserved = 64;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur == RLIM_INFINITY) return wanted;
  return limit.rlim_cur <= kReserved ? 1 : std::min<size_t>(wanted, limit.rlim_cur - kReserved);
}

}  // namespace

int main(int argc, char** argv) {
  scores::ServerOptions options;
  bool help = false;
  std::string error;
  if (!scores::ParseServerOptions(argc, argv, options, help, error)) {
    std::fprintf(stderr, "quillon-scores: %s\n%.*s", error.c_str(), static_cast<int>(scores::kUsage.size()),
                 scores::kUsage.data());
    return 2;
  }
  if (help) {
    std::fwrite(scores::kUsage.data(), 1, scores::kUsage.size(), stdout);
    return 0;
  }
  if (options.databasePath.empty()) {
    options.databasePath = scores::DefaultDatabasePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(options.databasePath).parent_path(), ec);
  }
  if (!options.backupPath.empty()) return scores::RunBackupCommand(options.databasePath, options.backupPath);

  // SIGTERM and SIGINT are taken by one thread, never by a handler that
  // interrupts a request; every thread started below inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<scores::ScoreStore> store = scores::ScoreStore::Open(options.databasePath, error);
  if (!store) {
    std::fprintf(stderr, "quillon-scores: cannot open the database %s: %s\n",
                 scores::PrintableDatabase(options.databasePath).c_str(), error.c_str());
    return 1;
  }
  scores::SubmissionWriter writer(*store, NowMs);
  scores::RateLimiter limiter(options.submissionsPerMinute);
  scores::ScoreService service(*store, writer, limiter);
  scores::ServiceSettings settings;
  settings.threads = options.threads;
  settings.trustedProxy = options.trustedProxy;
  settings.limits.maxConnections = ConnectionsWithinDescriptorLimit(static_cast<size_t>(options.maxConnections));
  settings.limits.maxConnectionsPerAddress = static_cast<size_t>(options.maxConnectionsPerAddress);
  scores::HttpServer server(service, settings);

  int port = options.port;
  if (!server.Bind(options.host, port, error)) {
    std::fprintf(stderr, "quillon-scores: cannot listen on %s:%d: %s\n", options.host.c_str(), options.port,
                 error.c_str());
    return 1;
  }
  const bool v6 = options.host.find(':') != std::string::npos;
  std::printf("quillon-scores: listening on http://%s%s%s:%d/ with the database %s\n", v6 ? "[" : "",
              options.host.c_str(), v6 ? "]" : "", port, scores::PrintableDatabase(options.databasePath).c_str());
  std::fflush(stdout);

  std::atomic<bool> listening = true;
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (listening) std::printf("quillon-scores: stopping (%s)\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
    server.Stop();
  });
  // Returns once stopped, after the answers being made have been written.
  server.Run();
  listening = false;
  pthread_kill(stopper.native_handle(), SIGTERM);  // a stopper still waiting: it was not a signal
  stopper.join();
  // Every answered submission is committed; commit what is still queued, then close.
  writer.Stop();
  store.reset();
  std::printf("quillon-scores: stopped\n");
  return 0;
}
