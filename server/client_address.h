// Client addresses: the one form an address is compared and logged in, the
// client behind a trusted proxy, and the key that groups addresses for the
// per-client limits.
#pragma once

#include <string>
#include <string_view>

namespace scores {

// The address in its canonical text form, an IPv4-mapped IPv6 address
// (::ffff:192.0.2.1) as the IPv4 address it carries; empty when the text is
// not an IPv4 or IPv6 address.
std::string NormalAddress(std::string_view address);

// The client of a request from `peer` (normal form). For the trusted proxy
// (normal form; empty: none) it is the last address of `forwardedFor`, the
// request's X-Forwarded-For lines joined with commas: the address the proxy
// itself added. The proxy stands for its client when that entry is missing
// or not an address.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor, const std::string& trustedProxy);

// The key by which limits count an address: an IPv4 address itself, an IPv6
// address by its /64 network (what one subscriber is usually given), so that
// one network cannot take a fresh bucket for each of its addresses.
std::string AddressKey(const std::string& address);

}  // namespace scores
