#include "server/pg_schema.h"

#include "server/pg_connection.h"
#include "server/rank_counts.h"

namespace scores {
namespace {

// The rank counts of rank_counts.h (the digits of kRankLevels and
// kRankDigitBits), kept by the writer (pg_score_store.h).
constexpr const char* kSchema = R"sql(
CREATE TABLE quillon_scores_schema (version integer NOT NULL);
CREATE TABLE scores (
  name         bytea PRIMARY KEY,  -- CP932 bytes, compared exactly
  display_name text NOT NULL,      -- the same name in UTF-8
  score        bigint NOT NULL,
  check_value  bigint NOT NULL,    -- as sent with the score
  achieved_at  bigint NOT NULL     -- Unix time in milliseconds
);
CREATE INDEX scores_ranking ON scores (score, achieved_at, name);
CREATE TABLE rank_counts (
  level   integer NOT NULL,  -- the entry's bucket is score >> (4 * level)
  bucket  bigint NOT NULL,
  entries bigint NOT NULL,
  PRIMARY KEY (level, bucket)
);
-- The server moves the counts itself, in the transaction that changes the
-- scores; this trigger keeps them right when an operator deletes an entry.
CREATE FUNCTION quillon_uncounted_score() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  UPDATE rank_counts SET entries = entries - 1
    WHERE (level, bucket) IN (SELECT l, OLD.score >> (4 * l) FROM generate_series(0, 7) AS l);
  RETURN NULL;
END $$;
CREATE TRIGGER scores_uncounted AFTER DELETE ON scores FOR EACH ROW EXECUTE FUNCTION quillon_uncounted_score();
-- Fails the transaction, to be tried again, when an upsert did not do what
-- the rows its transaction had locked said it would.
CREATE FUNCTION quillon_expect(got boolean, wanted boolean) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
  IF got IS DISTINCT FROM wanted THEN
    RAISE EXCEPTION 'another server entered the same name at the same moment' USING ERRCODE = 'serialization_failure';
  END IF;
  RETURN got;
END $$;
)sql";

// quillon_entries_above: the sum of BucketsAbove's counts, computed from
// its argument. One SELECT of index ranges, which PostgreSQL inlines into
// the query that calls it.
std::string EntriesAboveFunction() {
  const std::string sum = EntriesAboveSql([](int n) {
    const std::string bucket = "(s >> " + std::to_string(kRankDigitBits * ((n - 1) / 2)) + ")";
    return n % 2 ? "(" + bucket + " + 1)" : "(" + bucket + " | " + std::to_string((1 << kRankDigitBits) - 1) + ")";
  });
  return "CREATE FUNCTION quillon_entries_above(s bigint) RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT (" + sum +
         ")::bigint $$;\n";
}

constexpr const char* kScoresColumns = "name,display_name,score,check_value,achieved_at";
constexpr const char* kRankCountsColumns = "level,bucket,entries";

// The values of a one-column text query, joined by commas.
bool List(PgConnection& db, const std::string& sql, std::string& out, std::string& error) {
  PgResult r = db.Execute(sql);
  if (!r.ok()) {
    error = "cannot read the database: " + r.error();
    return false;
  }
  out.clear();
  for (int i = 0; i < r.rows(); ++i) out += (i ? "," : "") + r.Text(i, 0);
  return true;
}

std::string ColumnsOf(const char* table) {
  return std::string("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                     "AND table_name = '") +
         table + "' ORDER BY ordinal_position";
}

// Looks at the database in the caller's transaction: true when it is ours,
// or empty (then `empty` is set).
bool Inspect(PgConnection& db, bool& empty, std::string& error) {
  std::string schema, tables, version, scores, counts, trigger;
  if (!List(db, "SELECT current_schema()", schema, error)) return false;
  if (schema.empty()) {
    error = "the connection has no current schema to keep the tables in (see search_path)";
    return false;
  }
  if (!List(db,
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
            "ORDER BY table_name",
            tables, error))
    return false;
  empty = tables.empty();
  if (empty) return true;
  if (("," + tables + ",").find(",quillon_scores_schema,") == std::string::npos) {
    error = "the database holds another program's tables (" + tables.substr(0, 200) +
            ") and no quillon_scores_schema table";
    return false;
  }
  if (!List(db, "SELECT version FROM quillon_scores_schema", version, error) ||
      !List(db, ColumnsOf("scores"), scores, error) || !List(db, ColumnsOf("rank_counts"), counts, error) ||
      !List(db,
            "SELECT DISTINCT trigger_name FROM information_schema.triggers WHERE event_object_schema = "
            "current_schema() AND event_object_table = 'scores'",
            trigger, error))
    return false;
  if (version != std::to_string(kPgSchemaVersion)) {
    error = "the database has schema version " + (version.empty() ? std::string("(none)") : version) +
            "; this server reads only version " + std::to_string(kPgSchemaVersion);
    return false;
  }
  if (scores != kScoresColumns || counts != kRankCountsColumns || trigger != "scores_uncounted") {
    error = "the database's tables are not this server's schema";
    return false;
  }
  return true;
}

}  // namespace

bool PreparePgDatabase(PgConnection& db, std::string& error) {
  // The lock is taken before looking: a server starting at the same moment
  // waits, and then finds the tables made.
  PgResult begin = db.Execute("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kPgStoreLock) + ")");
  if (!begin.ok()) {
    error = "cannot start a transaction: " + begin.error();
    db.Execute("ROLLBACK");
    return false;
  }
  bool empty = false;
  if (!Inspect(db, empty, error)) {
    db.Execute("ROLLBACK");
    return false;
  }
  if (empty) {
    PgResult made = db.Execute(std::string(kSchema) + EntriesAboveFunction() +
                               "INSERT INTO quillon_scores_schema VALUES (" + std::to_string(kPgSchemaVersion) + ");");
    if (!made.ok()) {
      error = "cannot create the store's tables: " + made.error();
      db.Execute("ROLLBACK");
      return false;
    }
  }
  PgResult commit = db.Execute("COMMIT");
  if (!commit.ok()) {
    error = "cannot commit the store's tables: " + commit.error();
    return false;
  }
  return true;
}

}  // namespace scores
