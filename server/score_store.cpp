#include "server/score_store.h"

#include "server/pg_score_store.h"
#include "server/sqlite_score_store.h"

namespace scores {

bool IsPostgresAddress(std::string_view where) {
  return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::string PrintableDatabase(std::string_view where) {
  if (!IsPostgresAddress(where)) return std::string(where);
  // postgresql://user:password@host/db?password=...: both forms of the
  // password go, and so does a query holding one.
  const size_t start = where.find("://") + 3;
  const size_t end = where.find_first_of("/?", start);
  std::string_view authority = where.substr(start, end == std::string_view::npos ? end : end - start);
  std::string out(where.substr(0, start));
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    out += user.substr(0, user.find(':'));
    out += authority.substr(at);
  } else {
    out += authority;
  }
  if (end == std::string_view::npos) return out;
  std::string_view rest = where.substr(end);
  const size_t query = rest.find('?');
  out += rest.substr(0, query);
  if (query == std::string_view::npos) return out;
  std::string kept;
  std::string_view params = rest.substr(query + 1);
  while (!params.empty()) {
    const size_t amp = params.find('&');
    const std::string_view param = params.substr(0, amp);
    if (!param.starts_with("password=")) kept += (kept.empty() ? "" : "&") + std::string(param);
    params = amp == std::string_view::npos ? std::string_view() : params.substr(amp + 1);
  }
  return kept.empty() ? out : out + "?" + kept;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& where, std::string& error) {
  if (IsPostgresAddress(where)) return PgScoreStore::Open(where, error);
  return SqliteScoreStore::Open(where, error);
}

}  // namespace scores
