// The ranking's store on both back ends: the best score per name, the order
// and ranks of the ranking, the window around an entry, ranks after many
// raises against a plain count, and two stores submitting the same names at
// once. Then what is particular to each: the SQLite file's mode and
// versions, PostgreSQL databases that are not the server's, and addresses
// printed without their password.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "server/score_store.h"
#include "tests/server/server_test_support.h"
#include "tests/server/store_backends.h"

namespace scores {
namespace {

bool ApplyAll(ScoreStore& store, const std::vector<Submission>& batch, int64_t nowMs,
              std::vector<StoredResult>* out = nullptr) {
  std::vector<const Submission*> pointers;
  for (const Submission& s : batch) pointers.push_back(&s);
  std::vector<StoredResult> results;
  std::string error;
  const bool ok = store.Apply(pointers, nowMs, results, error);
  EXPECT_TRUE(ok) << error;
  if (out) *out = results;
  return ok;
}

class ScoreStoreTest : public ::testing::TestWithParam<test::Backend> {
 protected:
  void SetUp() override {
    address_ = test::FreshDatabase(GetParam());
    if (address_.empty()) GTEST_SKIP() << test::kNoPostgres;
    store_ = Open();
    ASSERT_TRUE(store_);
  }
  std::unique_ptr<ScoreStore> Open() {
    std::string error;
    std::unique_ptr<ScoreStore> store = ScoreStore::Open(address_, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  StoredResult Submit(const Submission& s, int64_t nowMs) {
    std::vector<StoredResult> results;
    ApplyAll(*store_, {s}, nowMs, &results);
    return results.empty() ? StoredResult{} : results[0];
  }
  std::vector<RankedEntry> Top() {
    std::vector<RankedEntry> top;
    EXPECT_TRUE(store_->Top(100, top));
    return top;
  }
  std::string address_;
  std::unique_ptr<ScoreStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, ScoreStoreTest, ::testing::Values(test::Backend::kSqlite, test::Backend::kPostgres),
                         test::BackendName);

TEST_P(ScoreStoreTest, KeepsTheBestScorePerName) {
  struct Step {
    const char* name;
    uint32_t score;
    Outcome outcome;
    uint32_t stored;
  };
  const Step steps[] = {
      {"alice", 100, Outcome::kEntered, 100},
      {"alice", 90, Outcome::kKept, 100},    // a worse run changes nothing
      {"alice", 100, Outcome::kKept, 100},   // nor does an equal one
      {"alice", 150, Outcome::kRaised, 150}, // a better one raises the entry
      {"Alice", 50, Outcome::kEntered, 50},  // names differing in case are different entries
      {"", 20, Outcome::kEntered, 20},       // the empty name is a name
  };
  int64_t now = 1000;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.name) + " " + std::to_string(s.score));
    const StoredResult r = Submit(test::Valid(s.name, s.score), now += 1000);
    EXPECT_EQ(r.outcome, s.outcome);
    EXPECT_EQ(r.storedScore, s.stored);
  }
  std::optional<RankedEntry> alice;
  ASSERT_TRUE(store_->Find("alice", alice));
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->score, 150u);
  EXPECT_EQ(alice->achievedMs, 5000) << "the date of the run that raised it";
  int64_t count = 0;
  ASSERT_TRUE(store_->Count(count));
  EXPECT_EQ(count, 3);

  // In one transaction, later submissions see the earlier ones.
  std::vector<StoredResult> results;
  ASSERT_TRUE(ApplyAll(*store_, {test::Valid("bob", 10), test::Valid("bob", 30), test::Valid("bob", 20)}, now,
                       &results));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].outcome, Outcome::kEntered);
  EXPECT_EQ(results[1].outcome, Outcome::kRaised);
  EXPECT_EQ(results[2].outcome, Outcome::kKept);
  EXPECT_EQ(results[2].storedScore, 30u);

  // Opened again, the store has kept it all.
  store_.reset();
  store_ = Open();
  ASSERT_TRUE(store_);
  ASSERT_TRUE(store_->Count(count));
  EXPECT_EQ(count, 4);
  ASSERT_TRUE(store_->Find("bob", alice));
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->score, 30u);
}

TEST_P(ScoreStoreTest, RanksSharedByEqualScoresAndTheWindowAroundAnEntry) {
  // Scores 100, 90, 90, 80, ... ; the later of two equal scores is listed first.
  const std::pair<const char*, uint32_t> runs[] = {{"p0", 100}, {"p1", 90}, {"p2", 90}, {"p3", 80},
                                                   {"p4", 70},  {"p5", 60}, {"p6", 50}, {"p7", 40},
                                                   {"p8", 30},  {"p9", 20}, {"pa", 20}, {"pb", 10}};
  int64_t now = 0;
  for (const auto& [name, score] : runs) Submit(test::Valid(name, score), now += 10);
  const std::vector<RankedEntry> top = Top();
  std::vector<std::pair<std::string, int64_t>> got;
  for (const RankedEntry& e : top) got.emplace_back(e.name, e.rank);
  const std::vector<std::pair<std::string, int64_t>> want = {
      {"p0", 1}, {"p2", 2}, {"p1", 2}, {"p3", 4}, {"p4", 5},  {"p5", 6},
      {"p6", 7}, {"p7", 8}, {"p8", 9}, {"pa", 10}, {"p9", 10}, {"pb", 12}};
  EXPECT_EQ(got, want);

  struct Case {
    const char* name;
    int before, after;
    std::vector<std::string> names;
    std::vector<int64_t> ranks;
  };
  const Case cases[] = {
      {"p6", 5, 5, {"p2", "p1", "p3", "p4", "p5", "p6", "p7", "p8", "pa", "p9", "pb"}, {2, 2, 4, 5, 6, 7, 8, 9, 10, 10, 12}},
      {"p1", 2, 2, {"p0", "p2", "p1", "p3", "p4"}, {1, 2, 2, 4, 5}},
      {"p0", 5, 1, {"p0", "p2"}, {1, 2}},     // nothing ahead of the top
      {"pb", 1, 5, {"p9", "pb"}, {10, 12}},   // nothing behind the last; p9 shares rank 10
      {"p9", 0, 0, {"p9"}, {10}},             // the second of two equal scores
      {"nobody", 5, 5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RankedEntry> around;
    ASSERT_TRUE(store_->Around(c.name, c.before, c.after, around));
    std::vector<std::string> names;
    std::vector<int64_t> ranks;
    for (const RankedEntry& e : around) {
      names.push_back(e.name);
      ranks.push_back(e.rank);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(ranks, c.ranks);
  }
}

// The rank of every entry after entries, raises and kept runs over the whole
// range of scores (the counts' bucket edges among them) is 1 + the number of
// entries with a higher score, counted plainly.
TEST_P(ScoreStoreTest, RanksAgreeWithAPlainCountAfterManyRaises) {
  const uint32_t edges[] = {1, 15, 16, 17, 255, 256, 4096, 65535, 65536, 1u << 20, 1u << 24, 1u << 28, 2147483647};
  std::map<std::string, uint32_t> best;
  std::vector<Submission> batch;
  uint32_t random = 99;
  for (int i = 0; i < 600; ++i) {
    random = random * 1103515245u + 12345u;
    const std::string name = "r" + std::to_string((random >> 8) % 150);
    const uint32_t score = i % 3 == 0 ? edges[(random >> 4) % std::size(edges)] : 1 + (random >> 12) % 300;
    batch.push_back(test::Valid(name, score));
    best[name] = std::max(best[name], score);
    if (batch.size() == 50) {
      ASSERT_TRUE(ApplyAll(*store_, batch, i));
      batch.clear();
    }
  }
  int64_t count = 0;
  ASSERT_TRUE(store_->Count(count));
  EXPECT_EQ(count, static_cast<int64_t>(best.size()));
  int wrong = 0;
  for (const auto& [name, score] : best) {
    int64_t higher = 0;
    for (const auto& other : best) higher += other.second > score;
    std::optional<RankedEntry> e;
    ASSERT_TRUE(store_->Find(name, e));
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(e->score, score) << name;
    wrong += e->rank != higher + 1;
  }
  EXPECT_EQ(wrong, 0) << "of " << best.size() << " ranks";
}

// Two stores (two servers) opened at once on one new database, submitting the
// same names with different scores at the same time: each name ends with the
// best score either sent, and the ranks still agree with the entries.
TEST_P(ScoreStoreTest, TwoStoresSubmittingTheSameNamesKeepTheBetterScores) {
  store_.reset();
  if (GetParam() == test::Backend::kPostgres) address_ = test::FreshDatabase(GetParam());  // not even made yet
  std::unique_ptr<ScoreStore> stores[2];
  {
    std::atomic<int> ready = 0;
    std::thread openers[2];
    for (int s = 0; s < 2; ++s)
      openers[s] = std::thread([&, s] {
        for (++ready; ready < 2;) std::this_thread::yield();
        stores[s] = Open();
      });
    for (std::thread& t : openers) t.join();
  }
  ASSERT_TRUE(stores[0] && stores[1]);
  constexpr int kNames = 40, kRounds = 30;
  std::map<std::string, uint32_t> best;
  std::vector<std::vector<std::vector<Submission>>> plans(2);
  for (int s = 0; s < 2; ++s) {
    uint32_t random = 7u + static_cast<uint32_t>(s);
    for (int round = 0; round < kRounds; ++round) {
      std::vector<Submission> batch;
      for (int n = 0; n < kNames; n += 1 + round % 3) {
        random = random * 1103515245u + 12345u;
        const std::string name = "same" + std::to_string((n + s * 7 + round) % kNames);
        const uint32_t score = 1 + (random >> 10) % 5000;
        batch.push_back(test::Valid(name, score));
        best[name] = std::max(best[name], score);
      }
      plans[static_cast<size_t>(s)].push_back(std::move(batch));
    }
  }
  std::atomic<int> ready = 0, failures = 0;
  std::thread writers[2];
  for (int s = 0; s < 2; ++s)
    writers[s] = std::thread([&, s] {
      for (++ready; ready < 2;) std::this_thread::yield();
      for (const std::vector<Submission>& batch : plans[static_cast<size_t>(s)])
        if (!ApplyAll(*stores[s], batch, 1)) ++failures;
    });
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failures, 0);

  std::vector<RankedEntry> top;
  ASSERT_TRUE(stores[1]->Top(100, top));
  ASSERT_EQ(top.size(), best.size());
  for (const RankedEntry& e : top) {
    EXPECT_EQ(e.score, best[e.name]) << e.name;
    std::optional<RankedEntry> found;
    ASSERT_TRUE(stores[0]->Find(e.name, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rank, e.rank) << e.name << ": the counted rank and the place in the ranking differ";
  }
}

TEST(SqliteStore, TheFileIsInWalModeAndANewerOneIsLeftAlone) {
  const std::string path = test::FreshDirectory() + "/scores.db";
  std::string error;
  ASSERT_TRUE(ScoreStore::Open(path, error)) << error;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  // A file from a later version of the server.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(ScoreStore::Open(path, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(PostgresStore, DatabasesThatAreNotTheServersAreRefusedUnchanged) {
  if (test::PostgresCluster().empty()) GTEST_SKIP() << test::kNoPostgres;
  struct Case {
    const char* what;
    const char* sql;  // run in the fresh database
    const char* says;
  };
  const Case cases[] = {
      {"another program's tables", "CREATE TABLE scores (x integer); CREATE TABLE things (y text)",
       "another program's tables (scores,things)"},
      {"an older version", "CREATE TABLE quillon_scores_schema (version integer); INSERT INTO quillon_scores_schema VALUES (1)",
       "schema version 1"},
      {"no version at all", "CREATE TABLE quillon_scores_schema (version integer)", "schema version (none)"},
      {"our tables with a column changed", nullptr, "not this server's schema"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string address = test::FreshDatabase(test::Backend::kPostgres);
    std::string error;
    std::unique_ptr<PgConnection> db = PgConnection::Connect(address, error);
    ASSERT_TRUE(db) << error;
    if (c.sql) {
      ASSERT_TRUE(db->Execute(c.sql).ok());
    } else {
      ASSERT_TRUE(ScoreStore::Open(address, error)) << error;
      ASSERT_TRUE(db->Execute("ALTER TABLE scores RENAME COLUMN check_value TO checked").ok());
    }
    auto tables = [&db] {
      PgResult r = db->Execute(
          "SELECT string_agg(table_name::text, ',' ORDER BY table_name) FROM information_schema.tables "
          "WHERE table_schema = 'public'");
      return r.ok() && r.rows() == 1 ? r.Text(0, 0) : std::string("?");
    };
    const std::string before = tables();
    EXPECT_FALSE(ScoreStore::Open(address, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(tables(), before) << "tables were added";
  }
}

TEST(DatabaseAddress, PrintedWithoutItsPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"/var/lib/scores.db", "/var/lib/scores.db"},
      {"postgresql://quillon:s3cret@db.example.org:5432/scores", "postgresql://quillon@db.example.org:5432/scores"},
      {"postgres://u:p@h/db?sslmode=require&password=s3cret", "postgres://u@h/db?sslmode=require"},
      {"postgresql://u:p:q@h", "postgresql://u@h"},
      {"postgresql:///scores?host=/run/postgresql&password=x", "postgresql:///scores?host=/run/postgresql"},
      {"postgresql://h/db", "postgresql://h/db"},
  };
  for (const auto& [given, printed] : cases) EXPECT_EQ(PrintableDatabase(given), printed) << given;
}

}  // namespace
}  // namespace scores
