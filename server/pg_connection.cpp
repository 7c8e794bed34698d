/*
 * Turns libpq's C calls into owned connections and results, and converts numbers between host
 * order and the big-endian binary form PostgreSQL uses. Connect hands out a connection only once
 * it is up and set to UTF-8. Statements are then prepared by name and run one at a time by Run or
 * together by RunPipeline, both with binary results, while Execute takes plain SQL and returns
 * text. The reader used on a result must therefore match the call that made it. A null result
 * counts as a failure throughout.
 */
#include "server/pg_connection.h"

#include <endian.h>

#include <cstring>
#include <vector>

namespace scores {

// PostgreSQL's binary int8 is eight bytes, highest first: 1 is sent as seven zero bytes and then
// 01.
PgParam PgParam::Int8(int64_t v) {
  const uint64_t big = htobe64(static_cast<uint64_t>(v));
  return {kPgInt8, std::string(reinterpret_cast<const char*>(&big), sizeof big)};
}

// The old result is freed before the other is taken over, so without the self check a self-move
// would keep a freed pointer.
PgResult& PgResult::operator=(PgResult&& other) noexcept {
  if (this != &other) {
    PQclear(r_);
    r_ = other.r_;
    other.r_ = nullptr;
  }
  return *this;
}

bool PgResult::ok() const {
  const ExecStatusType s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// The column's byte length picks the type. Four bytes go through int32_t to keep the sign: FF FF
// FF FF gives -1, not 4294967295. A null has length 0 and reads as 0. Only for binary results: a
// four-character text would be taken for an int4.
int64_t PgResult::Int(int row, int column) const {
  const char* v = PQgetvalue(r_, row, column);
  switch (PQgetlength(r_, row, column)) {
    case 8: {
      uint64_t big = 0;
      std::memcpy(&big, v, sizeof big);
      return static_cast<int64_t>(be64toh(big));
    }
    case 4: {
      uint32_t big = 0;
      std::memcpy(&big, v, sizeof big);
      return static_cast<int32_t>(be32toh(big));
    }
    default: return 0;
  }
}

// Null has length 0 and reads as false. In a text result even "f" is a nonzero byte and would read
// as true.
bool PgResult::Bool(int row, int column) const {
  return PQgetlength(r_, row, column) == 1 && PQgetvalue(r_, row, column)[0] != 0;
}

// The explicit length keeps zero bytes inside a bytea value, where Text stops at the first one.
std::string PgResult::Bytes(int row, int column) const {
  return std::string(PQgetvalue(r_, row, column), static_cast<size_t>(PQgetlength(r_, row, column)));
}

std::string PgResult::Text(int row, int column) const { return PQgetvalue(r_, row, column); }

// Also empty for failures libpq reports itself, since only the server sends a SQLSTATE.
std::string PgResult::sqlState() const {
  const char* s = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
  return s ? s : "";
}

std::string PgResult::error() const {
  std::string message = r_ ? PQresultErrorMessage(r_) : "no result (the connection is lost)";
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message;
}

std::unique_ptr<PgConnection> PgConnection::Connect(const std::string& address, std::string& error) {
  PGconn* conn = PQconnectdb(address.c_str());
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    // libpq's message names the host and the user, never the password.
    error = conn ? PQerrorMessage(conn) : "out of memory";
    while (!error.empty() && error.back() == '\n') error.pop_back();
    // A failed connection still has to be freed, and only after its message is copied, because the
    // message belongs to it.
    PQfinish(conn);
    return nullptr;
  }
  // Notices (an object that already exists, ...) are not the server's output.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  if (PQsetClientEncoding(conn, "UTF8") != 0) {
    error = PQerrorMessage(conn);
    PQfinish(conn);
    return nullptr;
  }
  return std::unique_ptr<PgConnection>(new PgConnection(conn));
}

PgConnection::~PgConnection() { PQfinish(conn_); }

// PQexec accepts several statements in one string and returns the last result, or that of the
// first to fail.
PgResult PgConnection::Execute(const std::string& sql) { return PgResult(PQexec(conn_, sql.c_str())); }

bool PgConnection::Prepare(const char* name, const std::string& sql, std::initializer_list<Oid> types,
                           std::string& error) {
  const std::vector<Oid> list(types);
  PgResult r(PQprepare(conn_, name, sql.c_str(), static_cast<int>(list.size()), list.data()));
  if (!r.ok()) error = std::string(name) + ": " + r.error();
  return r.ok();
}

PgResult PgConnection::Run(const char* name, std::initializer_list<PgParam> params) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const PgParam& p : params) {
    // Only pointers are collected here; the parameters own the bytes and outlive the call.
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(1);
  }
  return PgResult(PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), lengths.data(),
                                 formats.data(), 1));
}

bool PgConnection::RunPipeline(const std::vector<PgCall>& calls, std::vector<PgResult>& results) {
  results.clear();
  if (PQenterPipelineMode(conn_) != 1) return false;
  bool sent = true;
  for (const PgCall& call : calls) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    for (const PgParam& p : call.params) {
      values.push_back(p.value.data());
      lengths.push_back(static_cast<int>(p.value.size()));
      formats.push_back(1);
      types.push_back(p.type);
    }
    const int n = static_cast<int>(values.size());
    sent = call.prepared
               ? PQsendQueryPrepared(conn_, call.prepared, n, values.data(), lengths.data(), formats.data(), 1) == 1
               : PQsendQueryParams(conn_, call.sql.c_str(), n, types.data(), values.data(), lengths.data(),
                                   formats.data(), 1) == 1;
    // The sync below is still sent after a failed send, so that the calls already queued come to
    // an end.
    if (!sent) break;
  }
  if (PQpipelineSync(conn_) != 1) {
    broken_ = true;  // answers may be pending that nothing will end: not used again
    return false;
  }
  // Each call's result, then the null that ends it; then the sync's result.
  for (size_t i = 0; sent && i < calls.size(); ++i) {
    PGresult* r = PQgetResult(conn_);
    if (!r) {
      sent = false;
      break;
    }
    results.emplace_back(r);
    while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  }
  // Reads up to the sync's result, dropping answers left over after a failed send. A null only
  // separates results here, unless the connection is lost and no sync will come.
  for (;;) {
    PGresult* r = PQgetResult(conn_);
    if (!r) {
      if (!healthy()) break;
      continue;
    }
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  // libpq leaves pipeline mode only when no results are pending, hence the reading up to the sync
  // first.
  PQexitPipelineMode(conn_);
  return sent && results.size() == calls.size();
}

std::string PgConnection::error() const {
  std::string message = PQerrorMessage(conn_);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message;
}

}  // namespace scores
