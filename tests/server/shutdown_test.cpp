// The real program stopped by SIGTERM while clients are submitting: it exits
// cleanly and every submission it acknowledged is in the database.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "game/score_submission.h"
#include "server/http_service.h"
#include "server/score_store.h"
#include "tests/server/server_test_support.h"
#include "tests/support/server_process.h"

namespace scores {
namespace {

TEST(ServerProcess, SigtermLosesNothingAcknowledged) {
  const std::string database = test::FreshDirectory() + "/scores.db";
  test::ServerProcess server(QUILLON_SERVER_BINARY, database, {"--rate-limit", "0"});
  ASSERT_GT(server.port(), 0);

  constexpr int kClients = 8;
  std::mutex mutex;
  std::vector<Submission> acknowledged;
  std::atomic<int> count = 0, finished = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server.port());
      client.set_connection_timeout(2);
      client.set_read_timeout(5);
      for (int i = 0; i < 100000; ++i) {
        const Submission s = test::Valid("c" + std::to_string(c) + "n" + std::to_string(i), 1 + i % 1000);
        auto res = client.Get(std::string(kSubmissionPath) + "?name=" + EncodeName(s.name.c_str()) +
                              "&score=" + std::to_string(s.score) + "&check=" + std::to_string(s.check) +
                              "&data=0&type=c");
        if (!res) break;  // the server has gone
        if (res->status != 200) continue;
        std::lock_guard lock(mutex);
        acknowledged.push_back(s);
        ++count;
      }
      ++finished;
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (count < 300 && finished < kClients && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(count, 300) << "the server did not keep up";
  const int status = server.Stop(SIGTERM);
  for (std::thread& t : clients) t.join();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::string error;
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(database, error);
  ASSERT_TRUE(store) << error;
  int missing = 0;
  for (const Submission& s : acknowledged) {
    std::optional<RankedEntry> entry;
    ASSERT_TRUE(store->Find(s.name, entry));
    missing += !entry || entry->score != s.score;
  }
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged";
}

}  // namespace
}  // namespace scores
