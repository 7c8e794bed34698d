// Load on the score server: the real quillon-scores on loopback ports takes
// 20,000 submissions from 50 concurrent clients (each on its own keep-alive
// connection, one request at a time). Prints the rate, the latency quantiles
// and whether every accepted submission is in the database afterwards:
// first for one server on a SQLite file, then, given a PostgreSQL cluster,
// for one and for two servers sharing one PostgreSQL database (the clients
// spread over the servers, as behind a balancer).
//
//   server_load_bench [--pg ADDRESS] [SUBMISSIONS [CLIENTS]]   ->
//   server_submissions_per_second 5000 req/s
//   server_latency_p50_ms 1.2 ms
//   server_latency_p99_ms 9.8 ms
//   server_accepted 20000 submissions
//   server_in_database 20000 submissions
//   server_postgres_x2_submissions_per_second 4000 req/s
//   ...
//
// ADDRESS is a postgresql:// address of a database from which the bench may
// create (and afterwards drop) databases of its own. Bounded: each client
// gives up after two minutes.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/score_digest.h"
#include "server/http_service.h"
#include "server/pg_connection.h"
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

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0;
  int sent = 0, accepted = 0, inDatabase = 0;
};

// Names of letters and digits only, so they need no escapes in the query.
std::string Name(int client, int i) { return "c" + std::to_string(client) + "n" + std::to_string(i); }

// `instances` servers on `database`, `clients` clients spread over them.
bool Load(const std::string& database, int instances, int total, int clients, Figures& f) {
  std::vector<std::unique_ptr<scores::test::ServerProcess>> servers;
  for (int i = 0; i < instances; ++i) {
    servers.push_back(std::make_unique<scores::test::ServerProcess>(QUILLON_SERVER_BINARY, database,
                                                                     std::vector<std::string>{"--rate-limit", "0"},
                                                                     scores::test::ServerProcess::RequestLog::kDropped));
    if (servers.back()->port() <= 0) {
      std::fprintf(stderr, "server_load_bench: a server did not start on %s\n",
                   scores::PrintableDatabase(database).c_str());
      return false;
    }
  }
  std::vector<std::vector<Sent>> sent(static_cast<size_t>(clients));
  const Clock::time_point start = Clock::now(), deadline = start + std::chrono::minutes(2);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", servers[static_cast<size_t>(c % instances)]->port());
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
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& s : servers)
    if (s->Stop(SIGTERM) != 0) std::fprintf(stderr, "server_load_bench: a server did not stop cleanly\n");

  std::string error;
  std::unique_ptr<scores::ScoreStore> store = scores::ScoreStore::Open(database, error);
  if (!store) {
    std::fprintf(stderr, "server_load_bench: %s\n", error.c_str());
    return false;
  }
  std::vector<double> latencies;
  for (const auto& list : sent)
    for (const Sent& s : list) {
      latencies.push_back(s.ms);
      if (!s.accepted) continue;
      ++f.accepted;
      std::optional<scores::RankedEntry> entry;
      if (store->Find(s.name, entry) && entry && entry->score == s.score) ++f.inDatabase;
    }
  std::sort(latencies.begin(), latencies.end());
  auto quantile = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
  };
  f.sent = static_cast<int>(latencies.size());
  f.perSecond = static_cast<double>(latencies.size()) / seconds;
  f.p50 = quantile(0.50);
  f.p99 = quantile(0.99);
  return f.accepted == f.sent && f.inDatabase == f.accepted;
}

void Print(const std::string& prefix, const Figures& f) {
  std::printf("%ssubmissions_per_second %.0f req/s\n", prefix.c_str(), f.perSecond);
  std::printf("%slatency_p50_ms %.2f ms\n", prefix.c_str(), f.p50);
  std::printf("%slatency_p99_ms %.2f ms\n", prefix.c_str(), f.p99);
  std::printf("%saccepted %d submissions\n", prefix.c_str(), f.accepted);
  std::printf("%sin_database %d submissions\n", prefix.c_str(), f.inDatabase);
  std::fflush(stdout);
}

// `address` with its database name replaced by `name`.
std::string WithDatabase(const std::string& address, const std::string& name) {
  const size_t authority = address.find("://") + 3;
  const size_t path = address.find_first_of("/?", authority);
  const size_t query = address.find('?', authority);
  std::string out = address.substr(0, path == std::string::npos ? address.size() : path) + "/" + name;
  return query == std::string::npos ? out : out + address.substr(query);
}

}  // namespace

int main(int argc, char** argv) {
  std::string cluster;
  std::vector<int> numbers;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--pg" && i + 1 < argc) cluster = argv[++i];
    else numbers.push_back(std::atoi(argv[i]));
  }
  const int total = numbers.size() > 0 ? numbers[0] : 20000;
  const int clients = numbers.size() > 1 ? numbers[1] : 50;
  if (total <= 0 || clients <= 0) return 2;
  bool ok = true;

  const std::string dir = std::filesystem::temp_directory_path() / ("quillon-load-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Figures sqlite;
  ok = Load(dir + "/scores.db", 1, total, clients, sqlite) && ok;
  Print("server_", sqlite);
  std::filesystem::remove_all(dir);

  if (cluster.empty()) return ok ? 0 : 1;
  std::string error;
  std::unique_ptr<scores::PgConnection> admin = scores::PgConnection::Connect(cluster, error);
  if (!admin) {
    std::fprintf(stderr, "server_load_bench: %s\n", error.c_str());
    return 1;
  }
  for (const int instances : {1, 2}) {
    const std::string name = "quillon_load_" + std::to_string(getpid()) + "_" + std::to_string(instances);
    admin->Execute("DROP DATABASE IF EXISTS " + name);
    if (!admin->Execute("CREATE DATABASE " + name).ok()) {
      std::fprintf(stderr, "server_load_bench: cannot create the database %s: %s\n", name.c_str(),
                   admin->error().c_str());
      return 1;
    }
    Figures pg;
    ok = Load(WithDatabase(cluster, name), instances, total, clients, pg) && ok;
    Print("server_postgres_x" + std::to_string(instances) + "_", pg);
    admin->Execute("DROP DATABASE IF EXISTS " + name);
  }
  return ok ? 0 : 1;
}
