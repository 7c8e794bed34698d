// Helpers of the server tests: a database file of the test's own, and
// submissions with valid check values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/score_digest.h"
#include "server/submission.h"

namespace scores::test {

// A fresh directory under the build tree, named after the running test.
inline std::string FreshDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string dir =
      std::string(QUILLON_TEST_DATA_DIR) + "/" + info->test_suite_name() + "." + info->name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A submission whose check value belongs to its name (ASCII, so the display
// name is the same bytes) and score.
inline Submission Valid(const std::string& name, uint32_t score, uint32_t random = 0) {
  Submission s;
  s.name = s.displayName = name;
  s.score = score;
  s.check = score_digest::CheckValue(score_digest::Digest(name.c_str(), score), random);
  return s;
}

}  // namespace scores::test
