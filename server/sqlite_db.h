// A thin owner of one SQLite connection and its prepared statements. Every
// value reaches SQL through a bound parameter, never through the SQL text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql);  // check ok() afterwards
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }

  // Parameters are numbered from 1, as in SQL.
  Statement& Bind(int index, int64_t value);
  Statement& BindBlob(int index, std::string_view bytes);
  Statement& BindText(int index, std::string_view utf8);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Ready for new parameters (clears the old ones).
  void Reset();

  int64_t Int(int column) const;
  std::string Bytes(int column) const;  // a blob or a text column as raw bytes

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  enum Mode { kReadOnly, kReadWrite, kCreate };
  // Opens the file (kCreate: creating it when missing); check ok() and error().
  Database(const std::string& path, Mode mode);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool ok() const { return db_ != nullptr; }
  std::string error() const;
  sqlite3* handle() const { return db_; }

  // Runs SQL without parameters (schema and pragmas only).
  bool Execute(const char* sql);

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
};

// Resets a statement when it goes out of scope, so that a read statement
// never holds its read transaction open longer than the call that used it.
class StatementUse {
 public:
  explicit StatementUse(Statement& s) : s_(s) {}
  ~StatementUse() { s_.Reset(); }
  Statement* operator->() { return &s_; }
  Statement& operator*() { return s_; }

 private:
  Statement& s_;
};

}  // namespace scores
