/*
 * Decides whether a database may be used as the store and creates the tables in an empty one.
 * PreparePgDatabase runs it all in one transaction: it takes the advisory lock, lets Inspect
 * compare the current schema with what is expected, runs kSchema if there are no tables, and
 * commits. Inspect only reads, flattening each catalogue query into a comma-joined string that is
 * compared whole. Any mismatch ends in a rollback with the reason in the error text.
 */
#include "server/pg_schema.h"

#include "server/pg_connection.h"

namespace scores {
namespace {

// The rank counts of rank_counts.h: the trigger moves an entry's counts with
// its score, quillon_entries_above sums the counts of the buckets above a
// score, as BucketsAbove() bounds them (in PL/pgSQL, whose plans a
// connection keeps).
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
CREATE FUNCTION quillon_counted_scores() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  -- The old score's counts down and the new one's up, in one statement;
  -- buckets the two share are left alone.
  INSERT INTO rank_counts AS c (level, bucket, entries)
    SELECT l, e.score >> (4 * l), sum(e.delta)
    FROM (SELECT OLD.score AS score, -1 AS delta WHERE TG_OP <> 'INSERT'
          UNION ALL SELECT NEW.score, 1 WHERE TG_OP <> 'DELETE') AS e, generate_series(0, 7) AS l
    WHERE ((e.score >> (4 * l)) & 15) <> 0
    GROUP BY 1, 2 HAVING sum(e.delta) <> 0
    ON CONFLICT (level, bucket) DO UPDATE SET entries = c.entries + excluded.entries;
  RETURN NULL;
END $$;
CREATE TRIGGER scores_counted AFTER INSERT OR DELETE OR UPDATE OF score ON scores
  FOR EACH ROW EXECUTE FUNCTION quillon_counted_scores();
CREATE FUNCTION quillon_entries_above(s bigint) RETURNS bigint LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT coalesce(sum(c.entries), 0)::bigint FROM generate_series(0, 7) AS l
          JOIN rank_counts c ON c.level = l AND c.bucket BETWEEN (s >> (4 * l)) + 1 AND ((s >> (4 * l)) | 15));
END $$;
)sql";

// Both lists must name the columns in the order kSchema creates them, since ColumnsOf reads them
// by position. A column added, renamed or moved in one place only makes the server refuse the
// tables it has just made on its next start.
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
  // No rows give an empty string, and a null value adds empty text.
  for (int i = 0; i < r.rows(); ++i) out += (i ? "," : "") + r.Text(i, 0);
  return true;
}

// The table name is pasted into the SQL, so pass only fixed names. A table that does not exist
// gives no rows, hence an empty list that fails the comparison.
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
  // current_schema() is null when no schema on the search path exists, and List turns that into an
  // empty string.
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
  // The commas added at both ends make this match a whole name: a table called
  // old_quillon_scores_schema does not count.
  if (("," + tables + ",").find(",quillon_scores_schema,") == std::string::npos) {
    error = "the database holds another program's tables (" + tables.substr(0, 200) +
            ") and no quillon_scores_schema table";
    return false;
  }
  // These queries come after the check above because selecting from a missing version table would
  // be an SQL error. The trigger query needs DISTINCT: the catalogue has a row for each event, so
  // the one trigger on insert, update and delete would be listed three times.
  if (!List(db, "SELECT version FROM quillon_scores_schema", version, error) ||
      !List(db, ColumnsOf("scores"), scores, error) || !List(db, ColumnsOf("rank_counts"), counts, error) ||
      !List(db,
            "SELECT DISTINCT trigger_name FROM information_schema.triggers WHERE event_object_schema = "
            "current_schema() AND event_object_table = 'scores'",
            trigger, error))
    return false;
  // The version table must hold exactly one row: none gives an empty string, and two rows of 2
  // give "2,2", which is refused as well.
  if (version != std::to_string(kPgSchemaVersion)) {
    error = "the database has schema version " + (version.empty() ? std::string("(none)") : version) +
            "; this server reads only version " + std::to_string(kPgSchemaVersion);
    return false;
  }
  if (scores != kScoresColumns || counts != kRankCountsColumns || trigger != "scores_counted") {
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
  // Covers both statements, as a failure of either is what Execute returns. The rollback is needed
  // when BEGIN worked and the lock did not.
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
    // Tables, trigger, functions and version row go in as one string inside the open transaction.
    // PostgreSQL rolls back table creation too, so a failure leaves the database empty and a later
    // start can try again.
    PgResult made = db.Execute(std::string(kSchema) + "INSERT INTO quillon_scores_schema VALUES (" +
                               std::to_string(kPgSchemaVersion) + ");");
    if (!made.ok()) {
      error = "cannot create the store's tables: " + made.error();
      db.Execute("ROLLBACK");
      return false;
    }
  }
  // Needed even when nothing was created: the advisory lock belongs to the transaction and is held
  // until it ends.
  PgResult commit = db.Execute("COMMIT");
  if (!commit.ok()) {
    error = "cannot commit the store's tables: " + commit.error();
    return false;
  }
  return true;
}

}  // namespace scores
