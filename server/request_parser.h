// Reads one request head, strictly: the server takes no request bodies, so
// a head that announces one (Content-Length above 0, any Transfer-Encoding)
// is refused before a byte of it is read, and so are repeated or malformed
// Content-Length lines, a repeated Host, an HTTP/1.1 request without Host,
// and heads larger than the limits. Nothing of a refused request's bytes is
// ever read as another request: the connection closes after the refusal.
#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "server/http_message.h"

namespace scores {

// The longest request target taken; longer ones get 414.
constexpr size_t kMaxTargetBytes = 1024;

struct HeadLimits {
  std::size_t maxHeadBytes = 8 * 1024;  // request line and header lines
  std::size_t maxFields = 64;           // header lines
};

// Why a head was refused: the status to answer and a line for the log.
struct HeadRefusal {
  int status = 0;  // 0: not refused
  std::string reason;
};

class RequestParser : public boost::beast::http::basic_parser<true> {
 public:
  explicit RequestParser(const HeadLimits& limits);

  // The head, once is_done().
  HttpRequest& request() { return request_; }
  // After a parse error: the answer to give. Errors the parser itself finds
  // (bad syntax, a conflicting length, the size limit) are mapped here too.
  // `head` is what the parse stopped in (the request from its first byte),
  // which tells a version other than 1.0 and 1.1 (505) from a request line
  // that does not end in a version at all (400): the parser refuses both
  // with one error.
  HeadRefusal Refusal(const boost::beast::error_code& ec, std::string_view head = {}) const;

 private:
  using field = boost::beast::http::field;
  using verb = boost::beast::http::verb;
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(verb method, string_view methodText, string_view target, int version, error_code& ec) override;
  void on_response_impl(int, string_view, int, error_code&) override {}
  void on_field_impl(field name, string_view nameText, string_view value, error_code& ec) override;
  void on_header_impl(error_code& ec) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  std::size_t on_body_impl(string_view body, error_code&) override { return body.size(); }
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override { return body.size(); }
  void on_finish_impl(error_code&) override {}

  void Refuse(int status, std::string reason, error_code& ec);

  HeadLimits limits_;
  HttpRequest request_;
  HeadRefusal refusal_;
  std::size_t fields_ = 0;
  int hosts_ = 0;
  int contentLengths_ = 0;
  bool body_ = false;
  bool transferEncoding_ = false;
};

}  // namespace scores
