// How many connections are held: in all, per address (IPv6 per /64), and
// none counted against the trusted proxy.
#include <gtest/gtest.h>

#include "server/connection_limits.h"

namespace scores {
namespace {

using Admission = ConnectionLimits::Admission;

TEST(ConnectionLimits, PerAddressInAllAndTheProxyExempt) {
  ConnectionLimits limits(5, 2, "127.0.0.1");
  EXPECT_EQ(limits.Admit("2001:db8::1"), Admission::kAdmitted);
  EXPECT_EQ(limits.Admit("2001:db8::2"), Admission::kAdmitted);
  EXPECT_EQ(limits.Admit("2001:db8::3"), Admission::kTooManyFromAddress) << "the same /64";
  EXPECT_EQ(limits.Admit("2001:db8:0:1::1"), Admission::kAdmitted) << "the next /64";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(limits.Admit("127.0.0.1"), Admission::kAdmitted) << "the proxy";
  EXPECT_EQ(limits.Open(), 5u);
  EXPECT_EQ(limits.Admit("198.51.100.1"), Admission::kTooManyInAll);
  limits.Release("2001:db8::1");
  EXPECT_EQ(limits.Admit("2001:db8::3"), Admission::kAdmitted) << "room again in its /64";
  limits.Release("127.0.0.1");
  EXPECT_EQ(limits.Admit("127.0.0.1"), Admission::kAdmitted);
  EXPECT_EQ(limits.Open(), 5u) << "a refused connection is not counted";
}

}  // namespace
}  // namespace scores
