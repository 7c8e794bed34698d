#include "server/client_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace scores {
namespace {

constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string NormalAddress(std::string_view address) {
  if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return {};
  const std::string text(address);
  char out[INET6_ADDRSTRLEN];
  in_addr v4;
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, out, sizeof out);
  in6_addr v6;
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return {};
  if (std::memcmp(v6.s6_addr, kMappedPrefix, sizeof kMappedPrefix) == 0) {
    std::memcpy(&v4, v6.s6_addr + 12, 4);
    return inet_ntop(AF_INET, &v4, out, sizeof out);
  }
  return inet_ntop(AF_INET6, &v6, out, sizeof out);
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor, const std::string& trustedProxy) {
  if (trustedProxy.empty() || peer != trustedProxy) return peer;
  const size_t comma = forwardedFor.rfind(',');
  const std::string client =
      NormalAddress(Trimmed(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1)));
  return client.empty() ? peer : client;
}

std::string AddressKey(const std::string& address) {
  in6_addr v6;
  if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
  std::memset(v6.s6_addr + 8, 0, 8);
  char out[INET6_ADDRSTRLEN];
  return std::string(inet_ntop(AF_INET6, &v6, out, sizeof out)) + "/64";
}

}  // namespace scores
