/*
 * Keeps the ranking in one SQLite file. Apply writes a batch of submissions in one transaction on
 * the single writer connection, under a mutex; the reading methods borrow query-only connections
 * from a pool and use the statements OpenConnection prepared on them. Where a read takes several
 * statements, a ReadTransaction holds them to one state. Open must come first, since it prepares
 * the file and makes the writer that Apply uses.
 */
#include "server/sqlite_score_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "server/rank_counts.h"
#include "server/sqlite_db.h"
#include "server/sqlite_schema.h"

namespace scores {
namespace {

// The ranking's order is (score, achieved_at, name) descending: the higher
// score, then the later entry, then the higher name bytes. Rows are found by
// their key in the index, never by skipping over the rows ahead of them.
constexpr const char* kColumns = "SELECT name, display_name, score, achieved_at FROM scores ";
constexpr const char* kFirstSql = " ORDER BY score DESC, achieved_at DESC, name DESC LIMIT ?1";
// Reads upwards from the key, so LIMIT keeps the entries nearest to it; a descending order would
// keep those at the very top.
constexpr const char* kAheadSql =
    " WHERE (score, achieved_at, name) > (?1, ?2, ?3) ORDER BY score, achieved_at, name LIMIT ?4";
constexpr const char* kBehindSql =
    " WHERE (score, achieved_at, name) < (?1, ?2, ?3) ORDER BY score DESC, achieved_at DESC, name DESC LIMIT ?4";

RankedEntry ReadEntry(const Statement& s) {
  RankedEntry e;
  e.name = s.Bytes(0);
  e.displayName = s.Bytes(1);
  e.score = static_cast<uint32_t>(s.Int(2));
  e.achievedMs = s.Int(3);
  return e;
}

}  // namespace

struct SqliteScoreStore::Connection {
  explicit Connection(const std::string& path) : db(path, Database::kReadWrite) {}
  Database db;  // declared first: the statements go before it
  Statement begin, commit, rollback;
  Statement find, insert, update;
  Statement first, ahead, behind, above;
};

SqliteScoreStore::SqliteScoreStore(std::string path) : path_(std::move(path)) {}
SqliteScoreStore::~SqliteScoreStore() = default;

std::unique_ptr<SqliteScoreStore::Connection> SqliteScoreStore::OpenConnection(bool writer, std::string& error) {
  auto c = std::make_unique<Connection>(path_);
  if (!c->db.ok()) {
    error = c->db.error();
    return nullptr;
  }
  sqlite3_busy_timeout(c->db.handle(), kSqliteBusyTimeoutMs);
  // FULL syncs the log at every commit: a reported submission survives a crash.
  if (!c->db.Execute("PRAGMA synchronous = FULL") || (!writer && !c->db.Execute("PRAGMA query_only = 1"))) {
    error = c->db.error();
    return nullptr;
  }
  sqlite3* h = c->db.handle();
  // The writer takes the write lock at the start, so a wait for it happens here, under the busy
  // timeout. With a plain BEGIN, a write after the lookup would fail if another connection had
  // committed in between.
  c->begin = Statement(h, writer ? "BEGIN IMMEDIATE" : "BEGIN");
  c->commit = Statement(h, "COMMIT");
  c->rollback = Statement(h, "ROLLBACK");
  c->find = Statement(h, "SELECT name, display_name, score, achieved_at FROM scores WHERE name = ?1");
  if (writer) {
    c->insert = Statement(h, "INSERT INTO scores (name, display_name, score, check_value, achieved_at) "
                             "VALUES (?1, ?2, ?3, ?4, ?5)");
    c->update = Statement(h, "UPDATE scores SET display_name = ?2, score = ?3, check_value = ?4, achieved_at = ?5 "
                             "WHERE name = ?1");
  } else {
    c->first = Statement(h, (std::string(kColumns) + kFirstSql).c_str());
    c->ahead = Statement(h, (std::string(kColumns) + kAheadSql).c_str());
    c->behind = Statement(h, (std::string(kColumns) + kBehindSql).c_str());
    // Parameter n is written as ?n, so EntriesAbove can bind by counting up from 1.
    c->above = Statement(h, ("SELECT " + EntriesAboveSql([](int n) { return "?" + std::to_string(n); })).c_str());
  }
  const bool prepared = c->begin.ok() && c->commit.ok() && c->rollback.ok() && c->find.ok() &&
                        (writer ? c->insert.ok() && c->update.ok()
                                : c->first.ok() && c->ahead.ok() && c->behind.ok() && c->above.ok());
  if (!prepared) {
    error = c->db.error();
    return nullptr;
  }
  return c;
}

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::Open(const std::string& path, std::string& error) {
  // SQLite's memory statistics take one process-wide lock at every
  // allocation, which the request threads would queue on. (Only possible
  // before SQLite's first use; later calls change nothing.)
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  if (!PrepareStoreFile(path, error)) return nullptr;
  std::unique_ptr<SqliteScoreStore> store(new SqliteScoreStore(path));
  store->writer_ = store->OpenConnection(true, error);
  if (!store->writer_) return nullptr;
  return store;
}

// All of the batch is stored or none of it. On success, results holds one entry per submission, in
// batch order. A name may come twice, as each lookup sees the batch's earlier writes: for a new
// name sent with 500, 700 and 600, the outcomes are kEntered 500, kRaised 700 and kKept 700.
bool SqliteScoreStore::Apply(std::span<const Submission* const> batch, int64_t nowMs,
                             std::vector<StoredResult>& results, std::string& error) {
  std::lock_guard lock(writerMutex_);
  Connection& c = *writer_;
  results.clear();
  // Takes the error text before the rollback runs its own step on the connection. The rollback's
  // result is ignored: if BEGIN failed, there is no transaction to undo.
  auto fail = [&] {
    error = c.db.error();
    StatementUse(c.rollback)->Step();
    results.clear();
    return false;
  };
  if (StatementUse(c.begin)->Step() != SQLITE_DONE) return fail();
  for (const Submission* s : batch) {
    StoredResult r;
    int found = 0;
    int64_t stored = 0;
    {
      StatementUse find(c.find);
      find->BindBlob(1, s->name);
      found = find->Step();
      if (found == SQLITE_ROW) stored = find->Int(2);
    }
    if (found != SQLITE_ROW && found != SQLITE_DONE) return fail();
    // An equal score is kept too, so the earlier achieved_at stands.
    if (found == SQLITE_ROW && s->score <= stored) {
      r = {Outcome::kKept, static_cast<uint32_t>(stored)};
    } else {
      // Both statements number their parameters alike, from ?1 for the name to ?5 for the time, so
      // one chain of binds serves either.
      StatementUse write(found == SQLITE_ROW ? c.update : c.insert);
      write->BindBlob(1, s->name).BindText(2, s->displayName).Bind(3, s->score).Bind(4, s->check).Bind(5, nowMs);
      if (write->Step() != SQLITE_DONE) return fail();
      r = {found == SQLITE_ROW ? Outcome::kRaised : Outcome::kEntered, s->score};
    }
    results.push_back(r);
  }
  if (StatementUse(c.commit)->Step() != SQLITE_DONE) return fail();
  return true;
}

SqliteScoreStore::Reader SqliteScoreStore::Borrow() {
  return readers_.Borrow([this](std::string& error) { return OpenConnection(false, error); });
}

// Returns false so that callers can fail in one expression. It runs before their guards unwind,
// while the connection's error is still that of the failed read and not of the closing COMMIT.
bool SqliteScoreStore::ReadFailed(const Connection* c) {
  if (c) std::fprintf(stderr, "quillon-scores: cannot read the ranking: %s\n", c->db.error().c_str());
  return false;
}

namespace {

// One read transaction: every count and row of a page from the same state.
class ReadTransaction {
 public:
  ReadTransaction(Statement& begin, Statement& commit) : commit_(commit) {
    // A plain BEGIN takes no snapshot yet; the first read after it fixes the state that the later
    // ones see.
    ok_ = StatementUse(begin)->Step() == SQLITE_DONE;
  }
  ~ReadTransaction() {
    if (ok_) StatementUse(commit_)->Step();
  }
  bool ok() const { return ok_; }

 private:
  Statement& commit_;
  bool ok_ = false;
};

// An unknown name is a success with out empty; false means that SQLite failed.
bool FindIn(Statement& find, std::string_view name, std::optional<RankedEntry>& out) {
  StatementUse s(find);
  s->BindBlob(1, name);
  const int rc = s->Step();
  out.reset();
  if (rc == SQLITE_ROW) out = ReadEntry(*s);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Appends the rows of a statement whose parameters are bound.
bool RowsOf(Statement& statement, std::vector<RankedEntry>& out) {
  int rc;
  while ((rc = statement.Step()) == SQLITE_ROW) out.push_back(ReadEntry(statement));
  return rc == SQLITE_DONE;
}

// Counts the entries with a higher score. Each range takes two parameters, first then last: ?1 and
// ?2 for the first range, ?3 and ?4 for the second.
bool EntriesAbove(Statement& above, uint32_t score, int64_t& out) {
  StatementUse s(above);
  int n = 0;
  for (const BucketRange& r : BucketsAbove(score)) {
    s->Bind(++n, r.first);
    s->Bind(++n, r.last);
  }
  if (s->Step() != SQLITE_ROW) return false;
  out = s->Int(0);
  return true;
}

}  // namespace

bool SqliteScoreStore::Top(int limit, std::vector<RankedEntry>& out) {
  out.clear();
  Reader r = Borrow();
  if (!r) return false;
  StatementUse first(r->first);
  first->Bind(1, limit);
  if (!RowsOf(*first, out)) return ReadFailed(r.get());
  RankFromTop(out);
  return true;
}

// An unknown name gives true with an empty list. For the entry in place 5, with before 2 and after
// 1, ahead reads places 4 and 3, the reversal makes them 3 and 4, then 5 and 6 are appended. After
// false, out may hold part of the page.
bool SqliteScoreStore::Around(std::string_view name, int before, int after, std::vector<RankedEntry>& out) {
  out.clear();
  Reader r = Borrow();
  if (!r) return false;
  // Declared after the lease, so the transaction is closed before the connection goes back to the
  // pool.
  ReadTransaction t(r->begin, r->commit);
  std::optional<RankedEntry> entry;
  if (!t.ok() || !FindIn(r->find, name, entry)) return ReadFailed(r.get());
  if (!entry) return true;
  // The strict comparisons leave the entry itself out of both lists, so it is added once, between
  // them.
  auto bindKey = [&entry](Statement& s, int limit) {
    s.Bind(1, entry->score).Bind(2, entry->achievedMs).BindBlob(3, entry->name).Bind(4, limit);
  };
  {
    StatementUse ahead(r->ahead);
    bindKey(*ahead, before);
    if (!RowsOf(*ahead, out)) return ReadFailed(r.get());
    std::reverse(out.begin(), out.end());  // read nearest first
  }
  out.push_back(*entry);
  {
    StatementUse behind(r->behind);
    bindKey(*behind, after);
    if (!RowsOf(*behind, out)) return ReadFailed(r.get());
  }
  Statement& above = r->above;
  if (!RankByCounts(out, [&above](uint32_t score, int64_t& n) { return EntriesAbove(above, score, n); }))
    return ReadFailed(r.get());
  return true;
}

bool SqliteScoreStore::Find(std::string_view name, std::optional<RankedEntry>& out) {
  Reader r = Borrow();
  if (!r) return false;
  ReadTransaction t(r->begin, r->commit);
  if (!t.ok() || !FindIn(r->find, name, out)) return ReadFailed(r.get());
  if (!out) return true;
  int64_t above = 0;
  if (!EntriesAbove(r->above, out->score, above)) return ReadFailed(r.get());
  // Three higher scores give rank 4; entries with equal scores share a rank.
  out->rank = above + 1;
  return true;
}

bool SqliteScoreStore::Count(int64_t& out) {
  // Every entry has a score of at least 1: all are above 0.
  Reader r = Borrow();
  if (!r) return false;
  return EntriesAbove(r->above, 0, out) || ReadFailed(r.get());
}

}  // namespace scores
