// The ranking's store: the best score per name, the order and ranks of the
// ranking, the window around an entry, and the file it keeps.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <vector>

#include "server/score_store.h"
#include "tests/server/server_test_support.h"

namespace scores {
namespace {

class ScoreStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test::FreshDirectory() + "/scores.db";
    std::string error;
    store_ = ScoreStore::Open(path_, error);
    ASSERT_TRUE(store_) << error;
  }
  StoredResult Submit(const Submission& s, int64_t nowMs) {
    const Submission* one[] = {&s};
    std::vector<StoredResult> results;
    std::string error;
    EXPECT_TRUE(store_->Apply(one, nowMs, results, error)) << error;
    return results.empty() ? StoredResult{} : results[0];
  }
  std::vector<RankedEntry> Top() {
    std::vector<RankedEntry> top;
    EXPECT_TRUE(store_->Top(100, top));
    return top;
  }
  std::string path_;
  std::unique_ptr<ScoreStore> store_;
};

TEST_F(ScoreStoreTest, KeepsTheBestScorePerName) {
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
  const Submission batch[] = {test::Valid("bob", 10), test::Valid("bob", 30), test::Valid("bob", 20)};
  const Submission* pointers[] = {&batch[0], &batch[1], &batch[2]};
  std::vector<StoredResult> results;
  std::string error;
  ASSERT_TRUE(store_->Apply(pointers, now, results, error));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].outcome, Outcome::kEntered);
  EXPECT_EQ(results[1].outcome, Outcome::kRaised);
  EXPECT_EQ(results[2].outcome, Outcome::kKept);
  EXPECT_EQ(results[2].storedScore, 30u);
}

TEST_F(ScoreStoreTest, RanksSharedByEqualScoresAndTheWindowAroundAnEntry) {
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
    int64_t firstRank;
  };
  const Case cases[] = {
      {"p6", 5, 5, {"p2", "p1", "p3", "p4", "p5", "p6", "p7", "p8", "pa", "p9", "pb"}, 2},
      {"p1", 2, 2, {"p0", "p2", "p1", "p3", "p4"}, 1},
      {"p0", 5, 1, {"p0", "p2"}, 1},     // nothing ahead of the top
      {"pb", 1, 5, {"p9", "pb"}, 10},    // nothing behind the last; p9 shares rank 10
      {"nobody", 5, 5, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RankedEntry> around;
    ASSERT_TRUE(store_->Around(c.name, c.before, c.after, around));
    std::vector<std::string> names;
    for (const RankedEntry& e : around) names.push_back(e.name);
    EXPECT_EQ(names, c.names);
    if (!around.empty()) {
      EXPECT_EQ(around[0].rank, c.firstRank);
    }
  }
}

TEST_F(ScoreStoreTest, TheFileIsInWalModeAndKeepsItsEntries) {
  Submit(test::Valid("kept", 42), 1234);
  store_.reset();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);

  std::string error;
  store_ = ScoreStore::Open(path_, error);
  ASSERT_TRUE(store_) << error;
  const std::vector<RankedEntry> top = Top();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "kept");
  EXPECT_EQ(top[0].score, 42u);
  EXPECT_EQ(top[0].achievedMs, 1234);
  store_.reset();

  // A file from a later version of the server is left alone.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(ScoreStore::Open(path_, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  // A file that is not a database at all.
  EXPECT_FALSE(ScoreStore::Open(test::FreshDirectory(), error)) << "a directory";
}

}  // namespace
}  // namespace scores
