#include "server/database_address.h"

#include <vector>

namespace scores {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The passwords of an address as written: the user's (user:password@) and
// every password= of its query.
std::vector<std::string> PasswordsOf(std::string_view where) {
  std::vector<std::string> out;
  const size_t start = where.find("://");
  if (start == std::string_view::npos) return out;
  const size_t end = where.find_first_of("/?", start + 3);
  const std::string_view authority = where.substr(start + 3, end == std::string_view::npos ? end : end - start - 3);
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const size_t colon = authority.substr(0, at).find(':');
    if (colon != std::string_view::npos) out.emplace_back(authority.substr(colon + 1, at - colon - 1));
  }
  for (size_t p = where.find("password="); p != std::string_view::npos; p = where.find("password=", p + 1)) {
    const size_t value = p + 9, amp = where.find('&', value);
    out.emplace_back(where.substr(value, amp == std::string_view::npos ? amp : amp - value));
  }
  return out;
}

}  // namespace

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

std::string WithoutPasswords(std::string message, std::string_view where) {
  if (!IsPostgresAddress(where)) return message;
  ReplaceAll(message, where, PrintableDatabase(where));
  for (const std::string& password : PasswordsOf(where)) ReplaceAll(message, password, "***");
  return message;
}

}  // namespace scores
