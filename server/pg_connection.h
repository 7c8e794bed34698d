// A thin owner of one libpq connection. Every value reaches SQL as a bound
// parameter of a prepared statement, never through the SQL text; values and
// results travel in binary form (no text escaping on either side).
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scores {

// Type ids of the parameters the store binds (PostgreSQL's fixed type oids).
constexpr Oid kPgBool = 16, kPgBytea = 17, kPgInt8 = 20, kPgInt4 = 23, kPgText = 25;

struct PgParam {
  Oid type = 0;
  std::string value;  // binary form
  static PgParam Int8(int64_t v);
  static PgParam Bytea(std::string_view bytes) { return {kPgBytea, std::string(bytes)}; }
  static PgParam Text(std::string_view utf8) { return {kPgText, std::string(utf8)}; }
};

class PgResult {
 public:
  explicit PgResult(PGresult* r = nullptr) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(PgResult&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
  PgResult& operator=(PgResult&& other) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  bool ok() const;  // the command ran (with or without rows)
  int rows() const { return r_ ? PQntuples(r_) : 0; }
  // Binary columns: int8, bool, and bytea or text as raw bytes.
  int64_t Int(int row, int column) const;
  bool Bool(int row, int column) const;
  bool IsNull(int row, int column) const { return PQgetisnull(r_, row, column) != 0; }
  std::string Bytes(int row, int column) const;
  // Text columns (of Execute).
  std::string Text(int row, int column) const;
  // The SQLSTATE of a failure ("" when none), and its message.
  std::string sqlState() const;
  std::string error() const;

 private:
  PGresult* r_;
};

// One statement of a pipeline: a prepared statement by name, or SQL.
struct PgCall {
  const char* prepared = nullptr;
  std::string sql;
  std::vector<PgParam> params;
};

class PgConnection {
 public:
  // Connects to a postgresql:// address; null with the reason in `error`.
  static std::unique_ptr<PgConnection> Connect(const std::string& address, std::string& error);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // SQL without parameters, results in text form (schema work).
  PgResult Execute(const std::string& sql);
  bool Prepare(const char* name, const std::string& sql, std::initializer_list<Oid> types, std::string& error);
  PgResult Run(const char* name, std::initializer_list<PgParam> params);
  // Sends every call before reading any answer: one round trip for them
  // all. One result per call; after a failure the rest fail unrun, and a
  // transaction they began is left aborted. False when the pipeline
  // could not be sent or read at all.
  bool RunPipeline(const std::vector<PgCall>& calls, std::vector<PgResult>& results);

  bool healthy() const { return !broken_ && PQstatus(conn_) == CONNECTION_OK; }
  std::string error() const;

 private:
  explicit PgConnection(PGconn* conn) : conn_(conn) {}
  PGconn* conn_;
  bool broken_ = false;
};

}  // namespace scores
