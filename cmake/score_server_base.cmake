# The score server's base address (the ScoreServerBase build setting): empty,
# or an http or https URL of a host (a name, an IPv4 address or an IPv6
# address in brackets) with an optional port and path, and nothing else: no
# query, no fragment, no quotes, spaces or control characters. It reaches the
# program as data, a byte array in a generated header, never as code.

# Sets OUT_ERROR to the fault of VALUE, or to "" when VALUE is acceptable.
function(quillon_check_score_server_base value out_error)
  set(error "")
  if(NOT value STREQUAL "")
    set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
    set(host "((${label}[.])*${label}|\\[[0-9A-Fa-f:.]+\\])")
    set(path_char "([A-Za-z0-9._~!$&()*+,;=:@/-]|%[0-9A-Fa-f][0-9A-Fa-f])")
    if(NOT value MATCHES "^https?://${host}(:[0-9]+)?(/${path_char}*)?$")
      set(error "is not an http or https URL of a host with an optional port and path")
    else()
      string(REGEX REPLACE "^https?://" "" rest "${value}")
      string(REGEX REPLACE "/.*$" "" authority "${rest}")
      if(authority MATCHES ":([0-9]+)$")
        set(port "${CMAKE_MATCH_1}")
        string(LENGTH "${port}" digits)
        if(digits GREATER 5 OR port EQUAL 0 OR port GREATER 65535)
          set(error "has a port outside 1 to 65535")
        endif()
      endif()
    endif()
  endif()
  set(${out_error} "${error}" PARENT_SCOPE)
endfunction()

# Refuses an unacceptable VALUE with a clear message, then writes the header
# OUTPUT that defines kScoreServerBaseSetting, VALUE's bytes and a zero byte.
function(quillon_score_server_base_header value output)
  quillon_check_score_server_base("${value}" error)
  if(error)
    message(FATAL_ERROR "ScoreServerBase \"${value}\" ${error}, for example "
                        "https://scores.example.org or http://127.0.0.1:8080/path (or empty for no server)")
  endif()
  string(HEX "${value}" hex)
  string(REGEX REPLACE "(..)" "char(0x\\1), " bytes "${hex}")
  file(CONFIGURE OUTPUT "${output}" CONTENT
       "// Generated from the ScoreServerBase build setting; do not edit.\n#pragma once\n\ninline constexpr char kScoreServerBaseSetting[] = {${bytes}char(0)};\n")
endfunction()
