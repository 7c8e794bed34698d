// The base fixture of every test that uses the platform's services: a headless
// host serving them for the one test (platform::Start in the constructor,
// platform::Stop in the destructor, so a derived SetUp cannot skip either), and
// a directory of the test's own, made empty, with its configuration directory
// (XDG_CONFIG_HOME, so the registry file) inside, put back as it was afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/headless/headless_host.h"
#include "platform/services.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_platform.h"

namespace testsupport {

// <test data>/<Suite>.<Test>, made empty; the '/' of parameterised names become '_'.
inline std::string FreshTestDirectory() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string dir = std::string(QUILLON_TEST_DATA_DIR) + "/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest() : testDir_(FreshTestDirectory()), configDir_(testDir_ + "/config") {
    std::filesystem::create_directories(configDir_);
    platform::Start(host_);
  }
  ~PlatformTest() override { platform::Stop(); }

  host::HeadlessHost host_;
  const std::string testDir_;
  const std::string configDir_;

 private:
  ScopedEnv configHome_{"XDG_CONFIG_HOME", configDir_};  // put back after Stop
};

}  // namespace testsupport
