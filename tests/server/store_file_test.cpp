// The SQLite file under the store: files that are not the server's refused
// untouched, a file of the previous release upgraded in place, servers
// opening a new or an old file at the same moment, and the backup taken
// while another connection writes.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "server/score_store.h"
#include "server/sqlite_backup.h"
#include "server/sqlite_schema.h"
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

// One value of a pragma, read through a connection of its own.
std::string Pragma(const std::string& path, const std::string& name) {
  sqlite3* db = nullptr;
  std::string value;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, ("PRAGMA " + name).c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
    value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

// An entry as the previous release (schema version 1) stored it.
struct OldEntry {
  std::string name, displayName;  // CP932 bytes, UTF-8
  int64_t score = 0, check = 0, achievedMs = 0;
};

std::string Hex(const std::string& bytes) {
  constexpr const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// A database made as the release of schema version 1 made it: WAL mode, its
// schema in its own words, user_version 1; then its entries, and a clean
// close (which leaves no log beside the file).
void MakeVersionOne(const std::string& path, const std::vector<OldEntry>& entries) {
  std::string sql = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS scores (
  name         BLOB PRIMARY KEY,  -- CP932 bytes, compared exactly
  display_name TEXT NOT NULL,     -- the same name in UTF-8
  score        INTEGER NOT NULL,
  check_value  INTEGER NOT NULL,  -- as sent with the score
  achieved_at  INTEGER NOT NULL   -- Unix time in milliseconds
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_ranking ON scores (score, achieved_at, name);
PRAGMA user_version = 1;
BEGIN;
)sql";
  for (const OldEntry& e : entries)
    sql += "INSERT INTO scores (name, display_name, score, check_value, achieved_at) VALUES (x'" + Hex(e.name) +
           "', CAST(x'" + Hex(e.displayName) + "' AS TEXT), " + std::to_string(e.score) + ", " + std::to_string(e.check) + ", " +
           std::to_string(e.achievedMs) + ");";
  Sql(path, sql + "COMMIT");
}

// `count` entries: first scores at the edges of the count buckets (a digit
// 0 or F at some level), each taken by several names, then scores spread
// over the whole range; one name is not ASCII.
std::vector<OldEntry> OldEntries(int count) {
  const int64_t edges[] = {1,      15,      16,       17,        255,       256,       4095,      4096,
                           65535,  65536,   1048575,  1048576,   16777215,  16777216,  268435455, 268435456,
                           2147483647};
  constexpr int kEdges = static_cast<int>(std::size(edges));
  std::vector<OldEntry> out;
  uint64_t x = 88172645463325252u;
  for (int i = 0; i < count; ++i) {
    OldEntry e;
    e.name = e.displayName = "o" + std::to_string(i);
    if (i < 3 * kEdges) {
      e.score = edges[i % kEdges];
    } else {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      e.score = static_cast<int64_t>(x % 2147483647) + 1;
    }
    e.check = static_cast<int64_t>(x % 1000000);
    e.achievedMs = 1765000000000 + 1000 * (i % 50);  // ties of time too, among equal scores
    out.push_back(e);
  }
  out[1].name = "\x82\xa0";  // あ in CP932
  out[1].displayName = "\xe3\x81\x82";
  return out;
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

// A page of the tables in the middle of the file, overwritten.
void DamageAPage(const std::string& path) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(4096 * 6);
  const std::string garbage(4096, '\x5a');
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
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
      {"another program's database",
       [](const std::string& p) { Sql(p, "CREATE TABLE things (x); INSERT INTO things VALUES (1)"); },
       "no scores table"},
      {"another program's scores",
       [](const std::string& p) { Sql(p, "PRAGMA application_id = 7; CREATE TABLE scores (x)"); },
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
      {"a version 1 file with another program's table",
       [](const std::string& p) {
         MakeVersionOne(p, OldEntries(3));
         Sql(p, "CREATE TABLE notes (x); PRAGMA journal_mode = DELETE");
       },
       "not upgraded"},
      {"a version 1 file whose index is not that version's",
       [](const std::string& p) {
         MakeVersionOne(p, OldEntries(3));
         Sql(p, "DROP INDEX scores_ranking; CREATE INDEX scores_ranking ON scores (score DESC, achieved_at DESC, name);"
                "PRAGMA journal_mode = DELETE");
       },
       "not upgraded"},
      {"a damaged page",
       [](const std::string& p) {
         MakeStore(p, 3000);
         DamageAPage(p);
       },
       "damaged"},
      {"a damaged version 1 file",
       [](const std::string& p) {
         MakeVersionOne(p, OldEntries(3000));
         Sql(p, "PRAGMA journal_mode = DELETE");
         DamageAPage(p);
       },
       "damaged"},
      {"not a database", [](const std::string& p) { std::ofstream(p) << std::string(8192, 'q'); },
       "not a SQLite database"},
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

TEST(StoreFile, AVersionOneFileIsUpgradedInPlaceWithEveryEntryAndRank) {
  const std::string dir = test::FreshDirectory(), path = dir + "/scores.db";
  const std::vector<OldEntry> entries = OldEntries(400);
  MakeVersionOne(path, entries);
  // Its backup, taken first, is a copy of the old file as it is.
  std::string error;
  int64_t copied = 0;
  ASSERT_TRUE(BackupStoreFile(path, dir + "/before.db", copied, error)) << error;
  EXPECT_EQ(copied, static_cast<int64_t>(entries.size()));
  EXPECT_EQ(Pragma(dir + "/before.db", "user_version"), "1");

  ::testing::internal::CaptureStderr();
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(path, error);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(store) << error;
  EXPECT_NE(said.find("upgraded the database " + path + " from schema version 1 to 2\n"), std::string::npos) << said;
  EXPECT_EQ(Pragma(path, "user_version"), "2");
  EXPECT_EQ(Pragma(path, "application_id"), std::to_string(kSqliteApplicationId));
  EXPECT_EQ(Pragma(path, "journal_mode"), "wal");

  auto rankOf = [&entries](int64_t score) {
    return 1 + std::count_if(entries.begin(), entries.end(), [score](const OldEntry& e) { return e.score > score; });
  };
  int64_t n = 0;
  ASSERT_TRUE(store->Count(n));
  EXPECT_EQ(n, static_cast<int64_t>(entries.size()));
  for (const OldEntry& e : entries) {
    SCOPED_TRACE(e.displayName);
    std::optional<RankedEntry> found;
    ASSERT_TRUE(store->Find(e.name, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, e.displayName);
    EXPECT_EQ(found->score, e.score);
    EXPECT_EQ(found->achievedMs, e.achievedMs);
    EXPECT_EQ(found->rank, rankOf(e.score));
  }
  std::vector<RankedEntry> rows;
  ASSERT_TRUE(store->Top(static_cast<int>(entries.size()), rows));
  EXPECT_EQ(rows.size(), entries.size());
  for (const RankedEntry& r : rows) EXPECT_EQ(r.rank, rankOf(r.score)) << r.displayName;
  ASSERT_TRUE(store->Around(entries[200].name, 20, 20, rows));
  EXPECT_EQ(rows.size(), 41u);
  for (const RankedEntry& r : rows) EXPECT_EQ(r.rank, rankOf(r.score)) << r.displayName;

  // The counts follow later changes: the lowest entry raised to the top.
  ASSERT_TRUE(Submit(*store, test::Valid("o0", 2147483647)));
  std::optional<RankedEntry> raised, passed;
  ASSERT_TRUE(store->Find("o0", raised) && raised);
  ASSERT_TRUE(store->Find("o17", passed) && passed);  // of o0's old score
  EXPECT_EQ(raised->rank, 1);
  EXPECT_EQ(passed->rank, rankOf(1) + 1);

  // Opened again, it is a file of this version.
  store.reset();
  ::testing::internal::CaptureStderr();
  store = ScoreStore::Open(path, error);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(store) << error;
}

// An upgrade that fails part of the way (here the files may not grow past
// 64 KiB) leaves the old file as it was, and the next start upgrades it.
TEST(StoreFile, AnUpgradeThatFailsLeavesTheVersionOneFileAsItWas) {
  const std::string path = test::FreshDirectory() + "/scores.db";
  MakeVersionOne(path, OldEntries(3000));
  const std::string before = Bytes(path);
  ASSERT_GT(before.size(), 64u * 1024);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    std::string error;
    const bool refused = setrlimit(RLIMIT_FSIZE, &limit) == 0 && !ScoreStore::Open(path, error) &&
                         error.find("cannot upgrade the database from schema version 1") != std::string::npos;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the upgrade did not fail as it should";
  EXPECT_TRUE(Bytes(path) == before) << "the file was changed";
  EXPECT_EQ(Pragma(path, "user_version"), "1");
  std::string error;
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  int64_t n = 0;
  ASSERT_TRUE(store->Count(n));
  EXPECT_EQ(n, 3000);
}

// The read-only look before opening must not refuse the server's own file
// when its last server died with commits still in the log.
TEST(StoreFile, AStoreWhoseServerDiedOpensWithEverythingCommitted) {
  const std::string path = test::FreshDirectory() + "/scores.db";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    std::unique_ptr<ScoreStore> store = ScoreStore::Open(path, error);
    std::vector<Submission> all;
    for (int i = 0; i < 100; ++i) all.push_back(test::Valid("d" + std::to_string(i), 1 + i));
    std::vector<const Submission*> pointers;
    for (const Submission& s : all) pointers.push_back(&s);
    std::vector<StoredResult> results;
    _exit(store && store->Apply(pointers, 1, results, error) ? 0 : 1);  // no close, no checkpoint
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "the commits are in the log only";
  std::string error;
  std::unique_ptr<ScoreStore> store = ScoreStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  int64_t n = 0;
  ASSERT_TRUE(store->Count(n));
  EXPECT_EQ(n, 100);
}

// On a version 1 file exactly one of them upgrades it; the others wait for
// that and find it upgraded.
TEST(StoreFile, StoresOpeningANewOrAVersionOneFileAtOnceAllComeUp) {
  for (const int oldEntries : {0, 300}) {
    SCOPED_TRACE(oldEntries ? "a version 1 file" : "a new file");
    for (int round = 0; round < 10; ++round) {
      const std::string path = test::FreshDirectory() + "/scores.db";
      if (oldEntries) MakeVersionOne(path, OldEntries(oldEntries));
      constexpr int kOpeners = 6;
      std::atomic<int> waiting = kOpeners;
      std::vector<std::string> errors(kOpeners);
      std::vector<std::unique_ptr<ScoreStore>> stores(kOpeners);
      std::vector<std::thread> threads;
      ::testing::internal::CaptureStderr();
      for (int i = 0; i < kOpeners; ++i)
        threads.emplace_back([&, i] {
          for (--waiting; waiting > 0;) std::this_thread::yield();
          stores[static_cast<size_t>(i)] = ScoreStore::Open(path, errors[static_cast<size_t>(i)]);
        });
      for (std::thread& t : threads) t.join();
      const std::string said = ::testing::internal::GetCapturedStderr();
      for (int i = 0; i < kOpeners; ++i)
        ASSERT_TRUE(stores[static_cast<size_t>(i)]) << errors[static_cast<size_t>(i)];
      size_t upgrades = 0;
      for (size_t at = 0; (at = said.find("upgraded the database", at)) != std::string::npos; ++at) ++upgrades;
      EXPECT_EQ(upgrades, oldEntries ? 1u : 0u) << said;
      EXPECT_TRUE(Submit(*stores[0], test::Valid("first", 1)));
      int64_t n = 0;
      ASSERT_TRUE(stores[kOpeners - 1]->Count(n));
      EXPECT_EQ(n, oldEntries + 1);
    }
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
