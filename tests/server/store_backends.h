// The back ends the store's tests run on, and a fresh empty database of
// each for the running test. PostgreSQL is the throwaway cluster that
// pg_cluster.sh starts for the tests (a CTest fixture); without one, the
// PostgreSQL cases skip and say why.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "server/pg_connection.h"
#include "tests/server/server_test_support.h"

namespace scores::test {

enum class Backend { kSqlite, kPostgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

// The cluster's address (its "postgres" database), or "" when none runs.
inline std::string PostgresCluster() {
  std::ifstream state(QUILLON_TEST_PG_STATE);
  std::string line;
  while (std::getline(state, line))
    if (line.starts_with("uri=")) return line.substr(4);
  return "";
}

constexpr const char* kNoPostgres =
    "no PostgreSQL cluster: tests/server/pg_cluster.sh found no PostgreSQL server binaries "
    "(install postgresql to run these cases)";

// Runs SQL on the cluster's own database (creating and dropping databases).
inline void ClusterSql(const std::string& sql) {
  std::string error;
  std::unique_ptr<PgConnection> admin = PgConnection::Connect(PostgresCluster(), error);
  ASSERT_TRUE(admin) << error;
  PgResult r = admin->Execute(sql);
  ASSERT_TRUE(r.ok()) << sql << ": " << r.error();
}

// A fresh empty database for the running test: a file name, or a
// postgresql:// address. "" when the back end is not there.
inline std::string FreshDatabase(Backend backend) {
  if (backend == Backend::kSqlite) return FreshDirectory() + "/scores.db";
  const std::string cluster = PostgresCluster();
  if (cluster.empty()) return "";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "t" + std::to_string(getpid()) + "_";
  for (char c : std::string(info->test_suite_name()) + "_" + info->name())
    name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  name = name.substr(0, 60);
  ClusterSql("DROP DATABASE IF EXISTS " + name);
  ClusterSql("CREATE DATABASE " + name);
  const size_t slash = cluster.find("/postgres?");
  return cluster.substr(0, slash) + "/" + name + cluster.substr(slash + 9);
}

}  // namespace scores::test
