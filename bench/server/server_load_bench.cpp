// Load on the score server: the real quillon-scores on a loopback port takes
// 20,000 submissions from 50 concurrent clients (each on its own keep-alive
// connection, one request at a time). Prints the rate, the latency quantiles
// and whether every accepted submission is in the database afterwards.
//
//   server_load_bench [SUBMISSIONS [CLIENTS]]   ->
//   server_submissions_per_second 5000 req/s
//   server_latency_p50_ms 1.2 ms
//   server_latency_p99_ms 9.8 ms
//   server_accepted 20000 submissions
//   server_in_database 20000 submissions
//
// Bounded: each client gives up after two minutes.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/score_digest.h"
#include "server/http_service.h"
#include "server/score_store.h"
#include "tests/support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sent {
  std::string name;
  uint32_t score;
  double ms;
  bool accepted;
};

// Names of letters and digits only, so they need no escapes in the query.
std::string Name(int client, int i) { return "c" + std::to_string(client) + "n" + std::to_string(i); }

}  // namespace

int main(int argc, char** argv) {
  const int total = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int clients = argc > 2 ? std::atoi(argv[2]) : 50;
  if (total <= 0 || clients <= 0) return 2;

  const std::string dir = std::filesystem::temp_directory_path() / ("quillon-load-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string database = dir + "/scores.db";
  int inDatabase = 0, accepted = 0;
  std::vector<double> latencies;
  double seconds = 0;
  {
    scores::test::ServerProcess server(QUILLON_SERVER_BINARY, database, {"--rate-limit", "0"});
    if (server.port() <= 0) {
      std::fprintf(stderr, "server_load_bench: the server did not start\n");
      return 1;
    }
    std::vector<std::vector<Sent>> sent(static_cast<size_t>(clients));
    const Clock::time_point start = Clock::now(), deadline = start + std::chrono::minutes(2);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", server.port());
        client.set_tcp_nodelay(true);
        client.set_keep_alive(true);
        client.set_read_timeout(10);
        const int mine = total / clients + (c < total % clients ? 1 : 0);
        uint32_t random = 12345u + static_cast<uint32_t>(c);
        for (int i = 0; i < mine && Clock::now() < deadline; ++i) {
          random = random * 214013u + 2531011u;
          const uint32_t score = 1 + (random >> 16) % 100000;
          const std::string name = Name(c, i);
          const int32_t check = score_digest::CheckValue(score_digest::Digest(name.c_str(), score), random);
          const std::string path = std::string(scores::kSubmissionPath) + "?name=" + name +
                                   "&score=" + std::to_string(score) + "&check=" + std::to_string(check) +
                                   "&data=0&type=c";
          const Clock::time_point t0 = Clock::now();
          auto res = client.Get(path);
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
          sent[static_cast<size_t>(c)].push_back({name, score, ms, res && res->status == 200});
        }
      });
    }
    for (std::thread& t : threads) t.join();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (server.Stop(SIGTERM) != 0) std::fprintf(stderr, "server_load_bench: the server did not stop cleanly\n");

    std::string error;
    std::unique_ptr<scores::ScoreStore> store = scores::ScoreStore::Open(database, error);
    if (!store) {
      std::fprintf(stderr, "server_load_bench: %s\n", error.c_str());
      return 1;
    }
    for (const auto& list : sent)
      for (const Sent& s : list) {
        latencies.push_back(s.ms);
        if (!s.accepted) continue;
        ++accepted;
        std::optional<scores::RankedEntry> entry;
        if (store->Find(s.name, entry) && entry && entry->score == s.score) ++inDatabase;
      }
  }
  std::filesystem::remove_all(dir);

  std::sort(latencies.begin(), latencies.end());
  auto quantile = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
  };
  std::printf("server_submissions_per_second %.0f req/s\n", static_cast<double>(latencies.size()) / seconds);
  std::printf("server_latency_p50_ms %.2f ms\n", quantile(0.50));
  std::printf("server_latency_p99_ms %.2f ms\n", quantile(0.99));
  std::printf("server_accepted %d submissions\n", accepted);
  std::printf("server_in_database %d submissions\n", inDatabase);
  return accepted == static_cast<int>(latencies.size()) && inDatabase == accepted ? 0 : 1;
}
