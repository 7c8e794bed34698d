// The real program stopped by SIGTERM while clients are submitting: it exits
// cleanly and every submission it acknowledged is in the database; and it
// exits within seconds however slowly other clients send.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "game/score_submission.h"
#include "server/http_service.h"
#include "server/score_store.h"
#include "tests/server/raw_connection.h"
#include "tests/server/server_test_support.h"
#include "tests/support/server_process.h"

namespace scores {
namespace {

// Starts the real server on a fresh database, puts it under load, stops it with SIGTERM and then
// opens the database file directly to see what was kept. The first test has eight clients
// submitting at full speed and compares their acknowledged submissions with the store. The second
// surrounds one good submission with stalled connections and times the stop. In both, the store is
// opened only after the server has ended.
TEST(ServerProcess, SigtermLosesNothingAcknowledged) {
  const std::string database = test::FreshDirectory() + "/scores.db";
  test::ServerProcess server(QUILLON_SERVER_BINARY, database, {"--rate-limit", "0"});
  ASSERT_GT(server.port(), 0);

  constexpr int kClients = 8;
  std::mutex mutex;
  std::vector<Submission> acknowledged;
  // count follows the size of acknowledged so that the main thread can poll it without the mutex;
  // finished lets it stop waiting once every client has given up.
  std::atomic<int> count = 0, finished = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server.port());
      client.set_connection_timeout(2);
      client.set_read_timeout(5);
      for (int i = 0; i < 100000; ++i) {
        // Client 3's request 17 is named "c3n17", so no two submissions share a name and no later
        // score can replace one being checked. Scores run from 1 to 1000.
        const Submission s = test::Valid("c" + std::to_string(c) + "n" + std::to_string(i), 1 + i % 1000);
        auto res = client.Get(std::string(kSubmissionPath) + "?name=" + EncodeName(s.name.c_str()) +
                              "&score=" + std::to_string(s.score) + "&check=" + std::to_string(s.check) +
                              "&data=0&type=c");
        // A request that got no response is not recorded, so the test demands nothing about
        // whether it was stored.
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
  // Not an ASSERT: returning here would destroy joinable threads, which ends the whole test
  // program.
  EXPECT_GE(count, 300) << "the server did not keep up";
  // The clients are joined only afterwards, so the signal arrives while they are still sending.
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
    // A false return means the lookup itself failed; a name that is absent shows as an empty
    // entry.
    ASSERT_TRUE(store->Find(s.name, entry));
    missing += !entry || entry->score != s.score;
  }
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged";
}

TEST(ServerProcess, SigtermEndsWithinSecondsWhateverClientsDo) {
  const std::string database = test::FreshDirectory() + "/scores.db";
  test::ServerProcess server(QUILLON_SERVER_BINARY, database, {"--rate-limit", "0"});
  ASSERT_GT(server.port(), 0);
  // Slow heads from several addresses, a byte every 300 ms, and idle connections.
  std::vector<std::unique_ptr<test::RawConnection>> slow, idle;
  for (int i = 0; i < 60; ++i) {
    const std::string source = "127.0.1." + std::to_string(1 + i % 20);
    slow.push_back(std::make_unique<test::RawConnection>(server.port(), source.c_str()));
    idle.push_back(std::make_unique<test::RawConnection>(server.port(), source.c_str()));
  }
  std::atomic<bool> stop = false;
  std::thread trickle([&] {
    // No blank line ends this head, so the request never completes. Its 133 bytes at 300 ms each
    // last about 40 seconds, far beyond the five allowed for stopping.
    const std::string head = "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(100, 'a');
    for (size_t i = 0; i < head.size() && !stop; ++i) {
      for (auto& c : slow) c->Send(head.substr(i, 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  // Lets the first few bytes of every slow head go out before the good request is made.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  httplib::Client client("127.0.0.1", server.port());
  const Submission s = test::Valid("before", 5);
  auto res = client.Get(std::string(kSubmissionPath) + "?name=before&score=5&check=" + std::to_string(s.check) +
                        "&data=0&type=c");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << "served beside them";

  const auto start = std::chrono::steady_clock::now();
  const int status = server.Stop(SIGTERM);
  const auto took = std::chrono::steady_clock::now() - start;
  // Set after the time is taken, so the trickle thread's last sleep does not count towards the
  // stop.
  stop = true;
  trickle.join();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(took, std::chrono::seconds(5));
  std::string error;
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(database, error);
  ASSERT_TRUE(store) << error;
  std::optional<RankedEntry> entry;
  ASSERT_TRUE(store->Find("before", entry));
  EXPECT_TRUE(entry) << "the acknowledged submission is kept";
}

}  // namespace
}  // namespace scores
