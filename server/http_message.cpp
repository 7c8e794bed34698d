/*
 * Turns an answer into the bytes that go on the wire and splits a request target at its query. The
 * functions work on their arguments alone and share no state, so several threads may call them at
 * once.
 */
#include "server/http_message.h"

#include <ostream>  // the status header uses it without including it

#include <boost/beast/http/status.hpp>

namespace scores {

std::string SerializeResponse(const HttpResponse& response, bool headOnly, bool keepAlive, int version) {
  const auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(response.status));
  std::string out;
  out.reserve(512 + (headOnly ? 0 : response.body.size()));
  out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  out.append(reason.data(), reason.size());
  out +=
      "\r\nX-Content-Type-Options: nosniff\r\n"
      "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'\r\n"
      "Referrer-Policy: no-referrer\r\n";
  auto header = [&out](std::string_view name, std::string_view value) {
    out.append(name).append(": ").append(value).append("\r\n");
  };
  if (!response.contentType.empty()) header("Content-Type", response.contentType);
  for (const auto& [name, value] : response.headers) header(name, value);
  // For HEAD this is still the length of the full body, although the body itself is left out
  // below.
  header("Content-Length", std::to_string(response.body.size()));
  // HTTP/1.1 keeps a connection by default, so keeping it goes unsaid there; an HTTP/1.0 client
  // has to be told.
  if (!keepAlive)
    header("Connection", "close");
  else if (version == 10)
    header("Connection", "keep-alive");
  out += "\r\n";
  if (!headOnly) out += response.body;
  return out;
}

// Without a '?' find gives npos and the whole target is the path. The view points into the
// caller's string, which must outlive it.
std::string_view TargetPath(std::string_view target) { return target.substr(0, target.find('?')); }

// Splits at the first '?' alone: "/a?x=1?y" gives "x=1?y".
std::string_view TargetQuery(std::string_view target) {
  const size_t q = target.find('?');
  return q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
}

}  // namespace scores
