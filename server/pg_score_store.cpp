#include "server/pg_score_store.h"

#include <cstdio>
#include <map>

#include "server/pg_connection.h"
#include "server/pg_schema.h"
#include "server/rank_counts.h"

namespace scores {
namespace {

// Keeps the greater score in one statement, and answers with one row: from
// the upsert when it stored the submission (saying whether it made a new
// entry), or else the stored score (entered then null). Writers hold the
// store's lock, so the row that kept its score is in the statement's snapshot.
constexpr const char* kUpsertSql = R"sql(
WITH up AS (
  INSERT INTO scores AS s (name, display_name, score, check_value, achieved_at) VALUES ($1, $2, $3, $4, $5)
  ON CONFLICT (name) DO UPDATE SET display_name = excluded.display_name, score = excluded.score,
    check_value = excluded.check_value, achieved_at = excluded.achieved_at
  WHERE excluded.score > s.score
  RETURNING xmax = 0 AS entered, score)
SELECT entered, score FROM up
UNION ALL
SELECT NULL, score FROM scores WHERE name = $1 AND NOT EXISTS (SELECT 1 FROM up))sql";

// Rows in the order of the ranking, as (name, display_name, score,
// achieved_at, entries above), each read in one statement: one snapshot.
constexpr const char* kTopSql =
    "SELECT name, display_name, score, achieved_at, 0::bigint FROM scores "
    "ORDER BY score DESC, achieved_at DESC, name DESC LIMIT $1";
constexpr const char* kFindSql =
    "SELECT name, display_name, score, achieved_at, quillon_entries_above(score) FROM scores WHERE name = $1";
// The window around a name (the rows next to its key found in the index:
// LATERAL makes the key a parameter of each index scan), the first row of each of its first two groups
// of equal scores with the entries above it (RankByCounts needs no more),
// the others with -1.
constexpr const char* kAroundSql = R"sql(
WITH me AS (SELECT name, display_name, score, achieved_at FROM scores WHERE name = $1),
rows AS (
  SELECT a.* FROM me, LATERAL (
    SELECT s.name, s.display_name, s.score, s.achieved_at FROM scores s
    WHERE (s.score, s.achieved_at, s.name) > (me.score, me.achieved_at, me.name)
    ORDER BY s.score, s.achieved_at, s.name LIMIT $2) AS a
  UNION ALL SELECT name, display_name, score, achieved_at FROM me
  UNION ALL
  SELECT b.* FROM me, LATERAL (
    SELECT s.name, s.display_name, s.score, s.achieved_at FROM scores s
    WHERE (s.score, s.achieved_at, s.name) < (me.score, me.achieved_at, me.name)
    ORDER BY s.score DESC, s.achieved_at DESC, s.name DESC LIMIT $3) AS b),
grouped AS (
  SELECT *, dense_rank() OVER (ORDER BY score DESC) AS g,
         row_number() OVER (PARTITION BY score ORDER BY achieved_at DESC, name DESC) AS n
  FROM rows)
SELECT name, display_name, score, achieved_at,
       CASE WHEN g <= 2 AND n = 1 THEN quillon_entries_above(score) ELSE -1 END
FROM grouped ORDER BY score DESC, achieved_at DESC, name DESC)sql";
constexpr const char* kCountSql = "SELECT quillon_entries_above(0)";

// Failures worth one more attempt: a deadlock or serialization failure
// (class 40), or a connection that broke (class 08, or no SQLSTATE at all).
bool Transient(const PgResult& r, const PgConnection& c) {
  const std::string state = r.sqlState();
  return !c.healthy() || state.empty() || state.starts_with("40") || state.starts_with("08");
}

std::vector<RankedEntry> Entries(const PgResult& r) {
  std::vector<RankedEntry> out;
  for (int i = 0; i < r.rows(); ++i) {
    RankedEntry e;
    e.name = r.Bytes(i, 0);
    e.displayName = r.Bytes(i, 1);
    e.score = static_cast<uint32_t>(r.Int(i, 2));
    e.achievedMs = r.Int(i, 3);
    e.rank = r.Int(i, 4) + 1;
    out.push_back(std::move(e));
  }
  return out;
}

constexpr int kAttempts = 3;

}  // namespace

// A reader connection borrowed from the pool for one read; a broken one is
// dropped instead of going back.
class PgScoreStore::Reader {
 public:
  Reader(PgScoreStore& store, std::unique_ptr<PgConnection> c) : store_(store), c_(std::move(c)) {}
  Reader(Reader&&) = default;
  ~Reader() {
    if (!c_ || !c_->healthy()) return;
    std::lock_guard lock(store_.readersMutex_);
    store_.idleReaders_.push_back(std::move(c_));
  }
  PgConnection* operator->() { return c_.get(); }
  explicit operator bool() const { return c_ != nullptr; }

 private:
  PgScoreStore& store_;
  std::unique_ptr<PgConnection> c_;
};

PgScoreStore::PgScoreStore(std::string address) : address_(std::move(address)) {}
PgScoreStore::~PgScoreStore() = default;

std::unique_ptr<PgConnection> PgScoreStore::OpenConnection(bool writer, std::string& error) {
  std::unique_ptr<PgConnection> c = PgConnection::Connect(address_, error);
  if (!c) return nullptr;
  const bool prepared =
      writer ? c->Prepare("upsert", kUpsertSql, {kPgBytea, kPgText, kPgInt8, kPgInt8, kPgInt8}, error) &&
                   c->Prepare("stored", "SELECT score FROM scores WHERE name = $1", {kPgBytea}, error)
             : c->Prepare("top", kTopSql, {kPgInt8}, error) && c->Prepare("find", kFindSql, {kPgBytea}, error) &&
                   c->Prepare("around", kAroundSql, {kPgBytea, kPgInt8, kPgInt8}, error) &&
                   c->Prepare("count", kCountSql, {}, error);
  if (!prepared) return nullptr;
  // A reader's statements never write; a slip would fail instead of writing.
  if (!writer && !c->Execute("SET default_transaction_read_only = on").ok()) {
    error = c->error();
    return nullptr;
  }
  return c;
}

std::unique_ptr<PgScoreStore> PgScoreStore::Open(const std::string& address, std::string& error) {
  std::unique_ptr<PgScoreStore> store(new PgScoreStore(address));
  std::unique_ptr<PgConnection> setup = PgConnection::Connect(address, error);
  if (!setup || !PreparePgDatabase(*setup, error)) return nullptr;
  store->writer_ = store->OpenConnection(true, error);
  if (!store->writer_) return nullptr;
  return store;
}

bool PgScoreStore::ApplyOnce(std::span<const Submission* const> batch, int64_t nowMs,
                             std::vector<StoredResult>& results, std::string& error, bool& retry) {
  results.clear();
  retry = false;
  if (!writer_ || !writer_->healthy()) {
    writer_ = OpenConnection(true, error);
    if (!writer_) {
      retry = true;
      return false;
    }
  }
  PgConnection& c = *writer_;
  auto fail = [&](const PgResult& r) {
    error = r.error();
    retry = Transient(r, c);
    c.Execute("ROLLBACK");
    results.clear();
    return false;
  };
  // The whole transaction in one round trip.
  std::vector<PgCall> calls;
  calls.push_back({nullptr, "BEGIN", {}});
  calls.push_back({nullptr, "SELECT pg_advisory_xact_lock($1)", {PgParam::Int8(kPgStoreLock)}});
  for (const Submission* s : batch)
    calls.push_back({"upsert",
                     {},
                     {PgParam::Bytea(s->name), PgParam::Text(s->displayName), PgParam::Int8(s->score),
                      PgParam::Int8(s->check), PgParam::Int8(nowMs)}});
  calls.push_back({nullptr, "COMMIT", {}});
  std::vector<PgResult> answers;
  if (!c.RunPipeline(calls, answers)) {
    error = "the database did not answer: " + c.error();
    retry = true;
    return false;
  }
  for (const PgResult& a : answers)
    if (!a.ok()) return fail(a);
  for (size_t i = 0; i < batch.size(); ++i) {
    const PgResult& a = answers[i + 2];
    if (a.rows() != 1) {
      // Kept by a row that a writer outside the lock committed during the
      // statement: the batch is committed; read the score now stored.
      PgResult stored = c.Run("stored", {PgParam::Bytea(batch[i]->name)});
      results.push_back({Outcome::kKept, stored.ok() && stored.rows() == 1
                                             ? static_cast<uint32_t>(stored.Int(0, 0))
                                             : batch[i]->score});
    } else if (a.IsNull(0, 0))
      results.push_back({Outcome::kKept, static_cast<uint32_t>(a.Int(0, 1))});
    else
      results.push_back({a.Bool(0, 0) ? Outcome::kEntered : Outcome::kRaised, batch[i]->score});
  }
  return true;
}

bool PgScoreStore::Apply(std::span<const Submission* const> batch, int64_t nowMs, std::vector<StoredResult>& results,
                         std::string& error) {
  std::lock_guard lock(writerMutex_);
  bool stored = false, retry = false;
  for (int attempt = 0; attempt < kAttempts && !stored; ++attempt) {
    stored = ApplyOnce(batch, nowMs, results, error, retry);
    if (!retry) break;
  }
  return stored;
}

PgScoreStore::Reader PgScoreStore::Borrow() {
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      std::unique_ptr<PgConnection> c = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return Reader(*this, std::move(c));
    }
  }
  std::string error;
  std::unique_ptr<PgConnection> c = OpenConnection(false, error);
  if (!c) std::fprintf(stderr, "quillon-scores: cannot open a reader on the database: %s\n", error.c_str());
  return Reader(*this, std::move(c));
}

namespace {

bool ReadFailed(const PgResult& r) {
  std::fprintf(stderr, "quillon-scores: cannot read the ranking: %s\n", r.error().c_str());
  return false;
}

}  // namespace

bool PgScoreStore::Top(int limit, std::vector<RankedEntry>& out) {
  out.clear();
  Reader r = Borrow();
  if (!r) return false;
  PgResult rows = r->Run("top", {PgParam::Int8(limit)});
  if (!rows.ok()) return ReadFailed(rows);
  out = Entries(rows);
  RankFromTop(out);
  return true;
}

bool PgScoreStore::Around(std::string_view name, int before, int after, std::vector<RankedEntry>& out) {
  out.clear();
  Reader r = Borrow();
  if (!r) return false;
  PgResult rows = r->Run("around", {PgParam::Bytea(name), PgParam::Int8(before), PgParam::Int8(after)});
  if (!rows.ok()) return ReadFailed(rows);
  out = Entries(rows);
  std::map<uint32_t, int64_t> above;
  for (const RankedEntry& e : out)
    if (e.rank > 0) above[e.score] = e.rank - 1;
  return RankByCounts(out, [&above](uint32_t score, int64_t& n) {
    const auto found = above.find(score);
    if (found == above.end()) return false;
    n = found->second;
    return true;
  });
}

bool PgScoreStore::Find(std::string_view name, std::optional<RankedEntry>& out) {
  out.reset();
  Reader r = Borrow();
  if (!r) return false;
  PgResult rows = r->Run("find", {PgParam::Bytea(name)});
  if (!rows.ok()) return ReadFailed(rows);
  if (rows.rows() == 1) out = Entries(rows)[0];
  return true;
}

bool PgScoreStore::Count(int64_t& out) {
  Reader r = Borrow();
  if (!r) return false;
  PgResult rows = r->Run("count", {});
  if (!rows.ok() || rows.rows() != 1) return ReadFailed(rows);
  out = rows.Int(0, 0);
  return true;
}

}  // namespace scores
