# Run with cmake -P: which ScoreServerBase values the configuration accepts,
# and the header it writes for an accepted one.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/score_server_base.cmake)

set(accepted
  ""
  "http://127.0.0.1:8080"
  "https://scores.example.org/path"
  "https://scores.example.org"
  "http://localhost"
  "https://a-b.example:443/~orwin/x%20y/"
  "http://[::1]:8080"
)
set(refused
  [=[https://x", *Injected = (puts("INJECTED"), "x"), *Tail = "]=]
  "https://x\"y"
  "https://x'y"
  "https://example.org/a b"
  "https://example.org/a\tb"
  "https://example.org/a\nb"
  "ftp://example.org"
  "javascript:alert(1)"
  "https://"
  "https://example.org?x=1"
  "https://example.org/#top"
  "https://user@example.org"
  "https://-bad.example"
  "https://example.org:0"
  "https://example.org:65536"
  "https://example.org:123456"
  "https://example.org/%zz"
  "https://example.org/a\\b"
  "example.org"
)

set(wrong "")
foreach(value IN LISTS accepted)
  quillon_check_score_server_base("${value}" error)
  if(error)
    string(APPEND wrong "refused \"${value}\": ${error}\n")
  endif()
endforeach()
foreach(value IN LISTS refused)
  quillon_check_score_server_base("${value}" error)
  if(NOT error)
    string(APPEND wrong "accepted \"${value}\"\n")
  endif()
endforeach()

# The value reaches the program as bytes, never as source text.
set(header "${CMAKE_CURRENT_BINARY_DIR}/score_server_base_test.h")
quillon_score_server_base_header("http://a:1" "${header}")
file(READ "${header}" text)
if(NOT text MATCHES "kScoreServerBaseSetting\\[\\] = {char\\(0x68\\), char\\(0x74\\), char\\(0x74\\), char\\(0x70\\), char\\(0x3a\\), char\\(0x2f\\), char\\(0x2f\\), char\\(0x61\\), char\\(0x3a\\), char\\(0x31\\), char\\(0\\)};")
  string(APPEND wrong "header: ${text}\n")
endif()
if(text MATCHES "http")
  string(APPEND wrong "the value appears as text in the header\n")
endif()
file(REMOVE "${header}")

if(wrong)
  message(FATAL_ERROR "${wrong}")
endif()
