#include "server/score_store.h"

#include "server/pg_score_store.h"
#include "server/sqlite_score_store.h"

namespace scores {

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& where, std::string& error) {
  if (IsPostgresAddress(where)) return PgScoreStore::Open(where, error);
  return SqliteScoreStore::Open(where, error);
}

}  // namespace scores
