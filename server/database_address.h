// The --db value: a SQLite file name, or a PostgreSQL address
// (postgresql://user:password@host/db?...), which may hold a password that
// is never printed.
#pragma once

#include <string>
#include <string_view>

namespace scores {

// Whether `where` names a PostgreSQL database rather than a file.
bool IsPostgresAddress(std::string_view where);

// `where` as it may be printed: a PostgreSQL address without its password.
std::string PrintableDatabase(std::string_view where);

// `message` (libpq's, which may quote the address it could not parse) with
// the address printable and every password of it, as given, masked.
std::string WithoutPasswords(std::string message, std::string_view where);

}  // namespace scores
