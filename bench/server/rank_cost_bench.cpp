// The cost of a submission as the ranking grows: for each table size, a
// store filled with that many names, then the real quillon-scores on it
// taking new names one at a time from one keep-alive client, at the top of
// the ranking, in its middle and at its bottom. Each answer carries the
// ranking around the new entry, so it counts that entry's rank.
//
//   rank_cost_bench [--db-uri URI] [--per-place N] [ROWS ...]   ->
//   rank_cost_p50_ms rows=1000000 place=bottom 0.80 ms
//   rank_cost_p99_ms rows=1000000 place=bottom 1.90 ms
//
// Default sizes 1000 100000 1000000, 200 submissions per place. With
// --db-uri (the postgresql:// address of an empty database, and only one
// size) the store is that database; without it a fresh SQLite file in the
// temporary directory for each size.
// Bounded: each place gives up after a minute.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/score_digest.h"
#include "server/http_service.h"
#include "server/score_store.h"
#include "tests/support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;

scores::Submission Make(const std::string& name, uint32_t score) {
  scores::Submission s;
  s.name = s.displayName = name;
  s.score = score;
  s.check = score_digest::CheckValue(score_digest::Digest(name.c_str(), score), score * 7u);
  return s;
}

// Fills the store with `rows` names, scores spread over 1000 .. 1,000,999.
bool Fill(scores::ScoreStore& store, int64_t rows) {
  constexpr int64_t kBatch = 5000;
  uint32_t random = 2463534242u;
  std::vector<scores::Submission> batch;
  std::vector<const scores::Submission*> pointers;
  std::vector<scores::StoredResult> results;
  for (int64_t done = 0; done < rows;) {
    batch.clear();
    pointers.clear();
    for (; done < rows && static_cast<int64_t>(batch.size()) < kBatch; ++done) {
      random = random * 214013u + 2531011u;
      batch.push_back(Make("f" + std::to_string(done), 1000 + (random >> 8) % 1000000));
    }
    for (const scores::Submission& s : batch) pointers.push_back(&s);
    std::string error;
    if (!store.Apply(pointers, 1, results, error)) {
      std::fprintf(stderr, "rank_cost_bench: filling failed: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  std::string uri;
  int perPlace = 200;
  std::vector<int64_t> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--db-uri" && i + 1 < argc) uri = argv[++i];
    else if (arg == "--per-place" && i + 1 < argc) perPlace = std::atoi(argv[++i]);
    else sizes.push_back(std::atoll(argv[i]));
  }
  if (sizes.empty()) sizes = {1000, 100000, 1000000};
  if (perPlace <= 0) return 2;

  const std::string dir = std::filesystem::temp_directory_path() / ("quillon-rank-" + std::to_string(getpid()));
  int failures = 0;
  for (const int64_t rows : sizes) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string database = uri.empty() ? dir + "/scores.db" : uri;
    {
      std::string error;
      std::unique_ptr<scores::ScoreStore> store = scores::ScoreStore::Open(database, error);
      if (!store) {
        std::fprintf(stderr, "rank_cost_bench: %s\n", error.c_str());
        return 1;
      }
      const Clock::time_point t0 = Clock::now();
      if (!Fill(*store, rows)) return 1;
      std::fprintf(stderr, "rank_cost_bench: %lld rows filled in %.1f s\n", static_cast<long long>(rows),
                   std::chrono::duration<double>(Clock::now() - t0).count());
    }
    scores::test::ServerProcess server(QUILLON_SERVER_BINARY, database, {"--rate-limit", "0"},
                                      scores::test::ServerProcess::RequestLog::kDropped);
    if (server.port() <= 0) {
      std::fprintf(stderr, "rank_cost_bench: the server did not start\n");
      return 1;
    }
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30);
    const std::pair<const char*, uint32_t> places[] = {{"top", 2000000}, {"middle", 500000}, {"bottom", 1}};
    for (const auto& [place, base] : places) {
      std::vector<double> ms;
      const Clock::time_point deadline = Clock::now() + std::chrono::minutes(1);
      for (int i = 0; i < perPlace && Clock::now() < deadline; ++i) {
        const scores::Submission s = Make(std::string(place) + std::to_string(i), base + static_cast<uint32_t>(i));
        const std::string path = std::string(scores::kSubmissionPath) + "?name=" + s.name +
                                 "&score=" + std::to_string(s.score) + "&check=" + std::to_string(s.check) +
                                 "&data=0&type=c";
        const Clock::time_point t0 = Clock::now();
        auto res = client.Get(path);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!res || res->status != 200) ++failures;
      }
      std::printf("rank_cost_p50_ms rows=%lld place=%s %.2f ms\n", static_cast<long long>(rows), place,
                  Quantile(ms, 0.5));
      std::printf("rank_cost_p99_ms rows=%lld place=%s %.2f ms\n", static_cast<long long>(rows), place,
                  Quantile(ms, 0.99));
      std::fflush(stdout);
    }
    server.Stop(SIGTERM);
  }
  std::filesystem::remove_all(dir);
  if (failures) std::fprintf(stderr, "rank_cost_bench: %d submissions failed\n", failures);
  return failures ? 1 : 0;
}
