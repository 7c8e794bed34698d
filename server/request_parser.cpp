#include "server/request_parser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>

namespace scores {

namespace http = boost::beast::http;

RequestParser::RequestParser(const HeadLimits& limits) : limits_(limits) {
  header_limit(static_cast<std::uint32_t>(limits.maxHeadBytes));
  body_limit(0);  // never reached: a head with a body is refused first
}

void RequestParser::Refuse(int status, std::string reason, error_code& ec) {
  refusal_ = {status, std::move(reason)};
  ec = http::error::bad_value;  // stops the parse; Refusal() gives the answer
}

void RequestParser::on_request_impl(verb, string_view methodText, string_view target, int version, error_code& ec) {
  request_.method.assign(methodText.data(), std::min<size_t>(methodText.size(), 32));
  request_.targetTooLong = target.size() > kMaxTargetBytes;
  request_.target.assign(target.data(), std::min(target.size(), kMaxTargetBytes));
  request_.version = version;
  if (version != 10 && version != 11)
    return Refuse(505, "HTTP version " + std::to_string(version / 10) + "." + std::to_string(version % 10), ec);
}

void RequestParser::on_field_impl(field name, string_view nameText, string_view value, error_code& ec) {
  if (++fields_ > limits_.maxFields)
    return Refuse(431, "more than " + std::to_string(limits_.maxFields) + " header lines", ec);
  switch (name) {
    case field::host:
      if (++hosts_ > 1) return Refuse(400, "repeated Host", ec);
      break;
    case field::content_length:
      if (++contentLengths_ > 1) return Refuse(400, "repeated Content-Length", ec);
      if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Refuse(400, "malformed Content-Length", ec);
      body_ = value.find_first_not_of('0') != string_view::npos;
      break;
    case field::transfer_encoding:
      transferEncoding_ = true;
      break;
    default:
      if (boost::beast::iequals(nameText, "X-Forwarded-For")) {
        if (!request_.forwardedFor.empty()) request_.forwardedFor += ',';
        request_.forwardedFor.append(value.data(), value.size());
      }
      break;
  }
}

void RequestParser::on_header_impl(error_code& ec) {
  request_.keepAlive = keep_alive();
  if (request_.version == 11 && hosts_ == 0) return Refuse(400, "HTTP/1.1 without Host", ec);
  if (transferEncoding_) return Refuse(400, "Transfer-Encoding on " + request_.method, ec);
  if (body_) return Refuse(400, "a body on " + request_.method, ec);
}

namespace {

// A first line ending in "HTTP/d.d" and CRLF.
bool EndsInAVersion(std::string_view head) {
  const size_t end = head.find("\r\n");
  if (end == std::string_view::npos || end < 8) return false;
  const std::string_view v = head.substr(end - 8, 8);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return v.substr(0, 5) == "HTTP/" && digit(v[5]) && v[6] == '.' && digit(v[7]);
}

}  // namespace

HeadRefusal RequestParser::Refusal(const error_code& ec, std::string_view head) const {
  if (refusal_.status != 0) return refusal_;
  if (ec == http::error::header_limit)
    return {431, "head larger than " + std::to_string(limits_.maxHeadBytes) + " bytes"};
  if (ec == http::error::bad_content_length) return {400, "conflicting Content-Length"};
  if (ec == http::error::bad_transfer_encoding) return {400, "conflicting Transfer-Encoding"};
  if (ec == http::error::bad_version)
    return EndsInAVersion(head) ? HeadRefusal{505, "unsupported HTTP version"}
                                : HeadRefusal{400, "malformed request line"};
  if (ec == http::error::body_limit) return {400, "a body on " + request_.method};
  return {400, "malformed head: " + ec.message()};
}

}  // namespace scores
