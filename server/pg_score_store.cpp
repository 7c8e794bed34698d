#include "server/pg_score_store.h"

#include <cstdio>
#include <map>

#include "server/pg_connection.h"
#include "server/pg_schema.h"
#include "server/rank_counts.h"

namespace scores {
namespace {

// The row of a name, locked until the transaction ends; no row for a new name.
constexpr const char* kLockSql = "SELECT score FROM scores WHERE name = $1 FOR UPDATE";

// Keeps the greater score in one statement. The writer knows from the rows
// it locked whether the name is new ($6): when another server entered the
// name since, the upsert does something else and the transaction fails, to
// be tried again.
constexpr const char* kUpsertSql = R"sql(
WITH up AS (
  INSERT INTO scores AS s (name, display_name, score, check_value, achieved_at) VALUES ($1, $2, $3, $4, $5)
  ON CONFLICT (name) DO UPDATE SET display_name = excluded.display_name, score = excluded.score,
    check_value = excluded.check_value, achieved_at = excluded.achieved_at
  WHERE excluded.score > s.score
  RETURNING xmax = 0 AS entered)
SELECT quillon_expect((SELECT entered FROM up), $6))sql";

// The batch's changes of the counts, in the order of their keys.
constexpr const char* kCountsSql = R"sql(
INSERT INTO rank_counts AS c (level, bucket, entries)
SELECT l, b, d FROM unnest($1::bigint[], $2::bigint[], $3::bigint[]) AS t(l, b, d) ORDER BY l, b
ON CONFLICT (level, bucket) DO UPDATE SET entries = c.entries + excluded.entries)sql";

// Rows in the order of the ranking, as (name, display_name, score,
// achieved_at, entries above), each read in one statement: one snapshot.
constexpr const char* kTopSql =
    "SELECT name, display_name, score, achieved_at, 0::bigint FROM scores "
    "ORDER BY score DESC, achieved_at DESC, name DESC LIMIT $1";
constexpr const char* kFindSql =
    "SELECT name, display_name, score, achieved_at, quillon_entries_above(score) FROM scores WHERE name = $1";
// The window around a name: the rows next to its key, found in the index
// (LATERAL makes the key a parameter of each index scan). The first row of
// each of the first two groups of equal scores comes with the entries above
// it (RankByCounts needs no more), the others with -1.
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

constexpr int kAttempts = 5;

}  // namespace

PgScoreStore::PgScoreStore(std::string address)
    : address_(std::move(address)), readers_([](const PgConnection& c) { return c.healthy(); }) {}
PgScoreStore::~PgScoreStore() = default;

std::unique_ptr<PgConnection> PgScoreStore::OpenConnection(bool writer, std::string& error) {
  std::unique_ptr<PgConnection> c = PgConnection::Connect(address_, error);
  if (!c) return nullptr;
  const bool prepared =
      writer ? c->Prepare("lock", kLockSql, {kPgBytea}, error) &&
                   c->Prepare("upsert", kUpsertSql, {kPgBytea, kPgText, kPgInt8, kPgInt8, kPgInt8, kPgBool}, error) &&
                   c->Prepare("counts", kCountsSql, {kPgInt8Array, kPgInt8Array, kPgInt8Array}, error)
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
  auto failed = [&](const std::vector<PgResult>& answers) {
    for (const PgResult& a : answers)
      if (!a.ok()) {
        error = a.error();
        retry = Transient(a, c);
        c.Execute("ROLLBACK");
        return true;
      }
    return false;
  };

  // The batch's submissions by name, names in byte order: rows, then names,
  // then counts are locked in one order by every server, so no two writers
  // wait for each other in a circle.
  std::map<std::string, std::vector<size_t>> byName;
  for (size_t i = 0; i < batch.size(); ++i) byName[batch[i]->name].push_back(i);

  // One round trip: the transaction and the rows of its names, locked.
  std::vector<PgCall> calls = {{nullptr, "BEGIN", {}}};
  for (const auto& entry : byName) calls.push_back({"lock", {}, {PgParam::Bytea(entry.first)}});
  std::vector<PgResult> answers;
  if (!c.RunPipeline(calls, answers)) {
    error = "the database did not answer: " + c.error();
    retry = true;
    return false;
  }
  if (failed(answers)) return false;

  // Each name's submissions in order against its stored score, as one after
  // the other; the best of them is written once.
  results.assign(batch.size(), StoredResult{});
  std::map<BucketKey, int64_t> counts;
  calls = {};
  size_t lockAnswer = 1;
  for (const auto& [name, indexes] : byName) {
    const PgResult& locked = answers[lockAnswer++];
    const bool known = locked.rows() == 1;
    const int64_t before = known ? locked.Int(0, 0) : 0;
    int64_t stored = before;
    bool present = known;
    const Submission* best = nullptr;
    for (const size_t i : indexes) {
      const Submission* s = batch[i];
      if (present && s->score <= stored) {
        results[i] = {Outcome::kKept, static_cast<uint32_t>(stored)};
        continue;
      }
      results[i] = {present ? Outcome::kRaised : Outcome::kEntered, s->score};
      present = true;
      stored = s->score;
      best = s;
    }
    if (!best) continue;
    calls.push_back({"upsert",
                     {},
                     {PgParam::Bytea(name), PgParam::Text(best->displayName), PgParam::Int8(best->score),
                      PgParam::Int8(best->check), PgParam::Int8(nowMs), PgParam::Bool(!known)}});
    if (known)
      for (const BucketKey& k : CountedBuckets(static_cast<uint32_t>(before))) --counts[k];
    for (const BucketKey& k : CountedBuckets(best->score)) ++counts[k];
  }
  std::vector<int64_t> levels, buckets, deltas;
  for (const auto& [key, delta] : counts) {
    if (delta == 0) continue;  // a bucket the old and the new score share
    levels.push_back(key.first);
    buckets.push_back(key.second);
    deltas.push_back(delta);
  }
  if (!levels.empty())
    calls.push_back(
        {"counts", {}, {PgParam::Int8Array(levels), PgParam::Int8Array(buckets), PgParam::Int8Array(deltas)}});
  calls.push_back({nullptr, "COMMIT", {}});

  // One more: the writes and the commit.
  if (!c.RunPipeline(calls, answers)) {
    error = "the database did not answer: " + c.error();
    retry = true;
    results.clear();
    return false;
  }
  if (failed(answers)) {
    results.clear();
    return false;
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
  return readers_.Borrow([this](std::string& error) { return OpenConnection(false, error); });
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
