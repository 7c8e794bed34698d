// A headless host serving the platform's services for the length of one test
// (the host starts the services on itself and stops them when it goes).
#pragma once

#include <gtest/gtest.h>

#include "platform/host/headless/headless_host.h"

namespace platformtest {

class ServicesTest : public ::testing::Test {
 protected:
  host::HeadlessHost host_;
};

}  // namespace platformtest
