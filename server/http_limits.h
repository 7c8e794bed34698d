// What the HTTP front allows each client: time for a head, time between
// requests, head sizes, connections. The defaults are the program's.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "server/request_parser.h"

namespace scores {

struct HttpLimits {
  // The whole request head, from the connection's start or the first byte
  // of a later request: a client slower than this is dropped.
  std::chrono::milliseconds headTimeout{5000};
  // Between the answer to one request and the first byte of the next.
  std::chrono::milliseconds idleTimeout{5000};
  // Writing one answer.
  std::chrono::milliseconds writeTimeout{5000};
  // At a stop: how long answers already being made may still be written.
  std::chrono::milliseconds stopGrace{2000};
  HeadLimits head;
  size_t maxConnections = 16000;
  size_t maxConnectionsPerAddress = 64;
};

struct ServiceSettings {
  int threads = 64;          // requests answered at once (the store is called on these threads)
  int ioThreads = 4;         // threads that accept, read and write connections
  std::string trustedProxy;  // normal form; empty: none
  HttpLimits limits;
};

}  // namespace scores
