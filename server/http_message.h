// One request head as the server takes it, and the answer it gives.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scores {

struct HttpRequest {
  std::string method;          // as sent: "GET", "HEAD", ...
  std::string target;          // the request target, at most kMaxTargetBytes
  bool targetTooLong = false;  // the target sent was longer (and is cut)
  int version = 11;            // 10 or 11
  bool keepAlive = true;       // the client may send another request after this one
  std::string forwardedFor;    // every X-Forwarded-For line, joined with ","
  std::string client;          // the client's address (normal form), set by the connection
};

struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;  // besides the ones every answer has
  std::string body;
  bool close = false;  // the connection ends after this answer
};

// The whole answer as it goes on the wire: status line, the headers every
// answer has, the response's own, Content-Length and, when the connection
// ends or an HTTP/1.0 client keeps it, Connection. Without the body for HEAD.
std::string SerializeResponse(const HttpResponse& response, bool headOnly, bool keepAlive, int version);

// Up to the first '?', and the part after it.
std::string_view TargetPath(std::string_view target);
std::string_view TargetQuery(std::string_view target);

}  // namespace scores
