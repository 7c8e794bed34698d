// The SQLite file under the store: files that are not the server's refused
// untouched, servers opening a new file at the same moment, and the backup
// taken while another connection writes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "server/score_store.h"
#include "server/sqlite_backup.h"
#include "tests/server/server_test_support.h"

namespace scores {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
  sqlite3_free(message);
  sqlite3_close(db);
}

bool Submit(ScoreStore& store, const Submission& s, int64_t nowMs = 1) {
  const Submission* one[] = {&s};
  std::vector<StoredResult> results;
  std::string error;
  return store.Apply(one, nowMs, results, error);
}

// A store of the server's own with `rows` entries, closed, in rollback mode
// (so that its one file is all of it).
void MakeStore(const std::string& path, int rows) {
  {
    std::string error;
    std::unique_ptr<ScoreStore> store = ScoreStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    std::vector<Submission> all;
    for (int i = 0; i < rows; ++i) all.push_back(test::Valid("n" + std::to_string(i), 1 + i));
    std::vector<const Submission*> pointers;
    for (const Submission& s : all) pointers.push_back(&s);
    std::vector<StoredResult> results;
    ASSERT_TRUE(store->Apply(pointers, 1, results, error)) << error;
  }
  Sql(path, "PRAGMA journal_mode = DELETE");
}

TEST(StoreFile, FilesThatAreNotTheServersAreRefusedUntouched) {
  // The server's first schema: no rank counts.
  const char* versionOne =
      "CREATE TABLE scores (name BLOB PRIMARY KEY, display_name TEXT NOT NULL, score INTEGER NOT NULL,"
      " check_value INTEGER NOT NULL, achieved_at INTEGER NOT NULL) WITHOUT ROWID;"
      "CREATE INDEX scores_ranking ON scores (score, achieved_at, name);"
      "INSERT INTO scores VALUES (x'61', 'a', 5, 0, 1); PRAGMA user_version = 1";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"another program's database", [](const std::string& p) { Sql(p, "CREATE TABLE things (x); INSERT INTO things VALUES (1)"); },
       "no scores table"},
      {"another program's scores", [](const std::string& p) { Sql(p, "PRAGMA application_id = 7; CREATE TABLE scores (x)"); },
       "another program"},
      {"an older schema", [&](const std::string& p) { Sql(p, versionOne); }, "schema version 1 (an older"},
      {"another user_version",
       [](const std::string& p) {
         MakeStore(p, 3);
         Sql(p, "PRAGMA user_version = 7");
       },
       "schema version 7"},
      {"our tables with a column changed",
       [](const std::string& p) {
         MakeStore(p, 3);
         Sql(p, "ALTER TABLE scores RENAME COLUMN check_value TO checked");
       },
       "not this server's schema"},
      {"a damaged page",
       [](const std::string& p) {
         MakeStore(p, 3000);
         // A page of the table in the middle of the file, overwritten.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 * 6);
         const std::string garbage(4096, '\x5a');
         f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
       },
       "damaged"},
      {"not a database", [](const std::string& p) { std::ofstream(p) << std::string(8192, 'q'); }, "not a SQLite database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = test::FreshDirectory() + "/scores.db";
    c.make(path);
    const std::string before = Bytes(path);
    ASSERT_FALSE(before.empty());
    std::string error;
    EXPECT_FALSE(ScoreStore::Open(path, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(Bytes(path) == before) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "switched to WAL";
  }
  std::string error;
  EXPECT_FALSE(ScoreStore::Open(test::FreshDirectory(), error)) << "a directory";
}

TEST(StoreFile, StoresOpeningANewFileAtOnceAllComeUp) {
  for (int round = 0; round < 10; ++round) {
    const std::string path = test::FreshDirectory() + "/scores.db";
    constexpr int kOpeners = 6;
    std::atomic<int> waiting = kOpeners;
    std::vector<std::string> errors(kOpeners);
    std::vector<std::unique_ptr<ScoreStore>> stores(kOpeners);
    std::vector<std::thread> threads;
    for (int i = 0; i < kOpeners; ++i)
      threads.emplace_back([&, i] {
        for (--waiting; waiting > 0;) std::this_thread::yield();
        stores[static_cast<size_t>(i)] = ScoreStore::Open(path, errors[static_cast<size_t>(i)]);
      });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kOpeners; ++i) ASSERT_TRUE(stores[static_cast<size_t>(i)]) << errors[static_cast<size_t>(i)];
    EXPECT_TRUE(Submit(*stores[0], test::Valid("first", 1)));
    int64_t n = 0;
    ASSERT_TRUE(stores[kOpeners - 1]->Count(n));
    EXPECT_EQ(n, 1);
  }
}

TEST(StoreFile, ABackupWhileAnotherConnectionWritesIsOneCompleteState) {
  const std::string dir = test::FreshDirectory();
  std::string error;
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(dir + "/scores.db", error);
  ASSERT_TRUE(store) << error;
  // Entries w0, w1, ... one commit each, until told to stop.
  std::atomic<int> committed = 0;
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (int i = 0; !stop && i < 200000; ++i) {
      if (!Submit(*store, test::Valid("w" + std::to_string(i), 1 + i % 500))) break;
      committed = i + 1;
    }
  });
  while (committed < 300) std::this_thread::yield();
  const int before = committed;
  int64_t copied = 0;
  const bool backedUp = BackupStoreFile(dir + "/scores.db", dir + "/copy.db", copied, error);
  const int after = committed;
  stop = true;
  writer.join();
  ASSERT_TRUE(backedUp) << error;
  EXPECT_GE(copied, before);
  EXPECT_LE(copied, after);
  EXPECT_FALSE(std::filesystem::exists(dir + "/copy.db-wal")) << "the copy is one file";

  // The copy is a store of its own: w0 .. w(copied - 1), ranked, and nothing later.
  std::unique_ptr<ScoreStore> copy = ScoreStore::Open(dir + "/copy.db", error);
  ASSERT_TRUE(copy) << error;
  int64_t n = 0;
  ASSERT_TRUE(copy->Count(n));
  EXPECT_EQ(n, copied);
  int missing = 0;
  for (int i = 0; i < copied; ++i) {
    std::optional<RankedEntry> e;
    ASSERT_TRUE(copy->Find("w" + std::to_string(i), e));
    missing += !e;
  }
  EXPECT_EQ(missing, 0);
  std::optional<RankedEntry> next;
  ASSERT_TRUE(copy->Find("w" + std::to_string(copied), next));
  EXPECT_FALSE(next) << "an entry from after the copy's state";

  EXPECT_FALSE(BackupStoreFile(dir + "/scores.db", dir + "/scores.db", copied, error));
  EXPECT_NE(error.find("the database itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace scores
