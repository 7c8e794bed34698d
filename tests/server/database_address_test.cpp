// The --db value as the server prints it: a PostgreSQL address without its
// password, in its own lines and in libpq's messages that quote it.
#include <gtest/gtest.h>

#include "server/database_address.h"
#include "server/pg_connection.h"

namespace scores {
namespace {

TEST(DatabaseAddress, PrintedWithoutItsPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"/var/lib/scores.db", "/var/lib/scores.db"},
      {"postgresql://quillon:s3cret@db.example.org:5432/scores", "postgresql://quillon@db.example.org:5432/scores"},
      {"postgres://u:p@h/db?sslmode=require&password=s3cret", "postgres://u@h/db?sslmode=require"},
      {"postgresql://u:p:q@h", "postgresql://u@h"},
      {"postgresql:///scores?host=/run/postgresql&password=x", "postgresql:///scores?host=/run/postgresql"},
      {"postgresql://h/db", "postgresql://h/db"},
  };
  for (const auto& [given, printed] : cases) EXPECT_EQ(PrintableDatabase(given), printed) << given;
}

// libpq quotes what it cannot parse, the password with it; the server's
// message keeps the reason and masks the password.
TEST(DatabaseAddress, ConnectionErrorsHideThePassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://u:se%zzcret@127.0.0.1:1/db", "invalid percent-encoded token"},
      {"postgresql://u:hunter2@[::1:1/db", "IPv6 host address"},
      {"postgresql://u@127.0.0.1:1/db?password=hunter2&bogus=1", "invalid URI query parameter"},
  };
  for (const auto& [address, reason] : cases) {
    std::string error;
    EXPECT_FALSE(PgConnection::Connect(address, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    for (const char* secret : {"se%zzcret", "zzcret", "hunter2"})
      EXPECT_EQ(error.find(secret), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace scores
