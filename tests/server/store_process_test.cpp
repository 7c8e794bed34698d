// The store as operators meet it, through the real program: servers started
// at the same instant on a new database all come up, --backup copies the
// database of a server taking submissions, and a file that is not the
// server's stops it at start with a message.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "game/score_submission.h"
#include "server/http_service.h"
#include "server/score_store.h"
#include "tests/server/server_test_support.h"
#include "tests/server/store_backends.h"
#include "tests/support/server_process.h"

namespace scores {
namespace {

// Runs the program to its end; its exit code and what it wrote to stdout and stderr.
int RunProgram(const std::string& arguments, std::string& output) {
  const std::string command = std::string(QUILLON_SERVER_BINARY) + " " + arguments + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  output.clear();
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SubmitPath(const Submission& s) {
  return std::string(kSubmissionPath) + "?name=" + EncodeName(s.name.c_str()) + "&score=" + std::to_string(s.score) +
         "&check=" + std::to_string(s.check) + "&data=0&type=c";
}

class StoreProcess : public ::testing::TestWithParam<test::Backend> {};

INSTANTIATE_TEST_SUITE_P(Backends, StoreProcess, ::testing::Values(test::Backend::kSqlite, test::Backend::kPostgres),
                         test::BackendName);

// Both serve, and a submission through one is on the other's ranking.
TEST_P(StoreProcess, ServersStartedAtOnceOnANewDatabaseServeOneRanking) {
  // The old failure (the second one's switch to WAL found the file locked)
  // came in about one start of five.
  const int rounds = GetParam() == test::Backend::kSqlite ? 10 : 3;
  for (int round = 0; round < rounds; ++round) {
    const std::string database = test::FreshDatabase(GetParam());
    if (database.empty()) GTEST_SKIP() << test::kNoPostgres;
    std::unique_ptr<test::ServerProcess> servers[2];
    std::thread starters[2];
    for (int i = 0; i < 2; ++i)
      starters[i] = std::thread([&, i] {
        servers[i] = std::make_unique<test::ServerProcess>(QUILLON_SERVER_BINARY, database,
                                                           std::vector<std::string>{"--rate-limit", "0"});
      });
    for (std::thread& t : starters) t.join();
    ASSERT_GT(servers[0]->port(), 0) << "round " << round;
    ASSERT_GT(servers[1]->port(), 0) << "round " << round;
    httplib::Client first("127.0.0.1", servers[0]->port()), second("127.0.0.1", servers[1]->port());
    auto res = first.Get(SubmitPath(test::Valid("shared", 77)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    res = second.Get("/ranking.json");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("\"name\":\"shared\",\"score\":77"), std::string::npos) << res->body;
    for (auto& s : servers) EXPECT_EQ(s->Stop(SIGTERM), 0);
  }
}

TEST(StoreProcess, BackupOfARunningServersDatabase) {
  const std::string dir = test::FreshDirectory();
  const std::string database = dir + "/scores.db", copy = dir + "/backup.db";
  test::ServerProcess server(QUILLON_SERVER_BINARY, database, {"--rate-limit", "0"});
  ASSERT_GT(server.port(), 0);
  std::atomic<int> acknowledged = 0;
  std::atomic<bool> stop = false;
  std::thread client([&] {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(5);
    for (int i = 0; !stop && i < 100000; ++i) {
      auto res = c.Get(SubmitPath(test::Valid("b" + std::to_string(i), 1 + i)));
      if (!res || res->status != 200) break;
      acknowledged = i + 1;
    }
  });
  while (acknowledged < 200) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const int before = acknowledged;
  std::string output;
  const int code = RunProgram("--db " + database + " --backup " + copy, output);
  stop = true;
  client.join();
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(output.find("backed up"), std::string::npos) << output;

  // The copy alone, the server's log put aside, holds every entry up to its point.
  std::string error;
  std::unique_ptr<ScoreStore> restored = ScoreStore::Open(copy, error);
  ASSERT_TRUE(restored) << error;
  int64_t entries = 0;
  ASSERT_TRUE(restored->Count(entries));
  EXPECT_GE(entries, before);
  for (int64_t i = 0; i < entries; ++i) {
    std::optional<RankedEntry> e;
    ASSERT_TRUE(restored->Find("b" + std::to_string(i), e));
    ASSERT_TRUE(e) << "b" << i << " of " << entries;
  }
  EXPECT_EQ(server.Stop(SIGTERM), 0);

  EXPECT_EQ(RunProgram("--db " + database + " --backup " + database, output), 1) << output;
  EXPECT_NE(output.find("the database itself"), std::string::npos) << output;
}

TEST(StoreProcess, AFileThatIsNotTheServersStopsItAtStart) {
  const std::string dir = test::FreshDirectory();
  std::ofstream(dir + "/notes.db") << "not a database";
  std::string output;
  EXPECT_EQ(RunProgram("--listen 127.0.0.1:0 --db " + dir + "/notes.db", output), 1);
  EXPECT_NE(output.find("cannot open the database " + dir + "/notes.db: the file is not a SQLite database"),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace scores
