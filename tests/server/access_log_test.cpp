// What the request log writes of a request target.
#include <gtest/gtest.h>

#include "server/access_log.h"

namespace scores {
namespace {

TEST(AccessLog, TargetsWithoutTheCheckValueAndOnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"/", "/"},
      {"/ranking.json", "/ranking.json"},
      {"/~orwin/cgi-bin/hiscore/hiscore.cgi?name=a%20b&score=300&check=-18432&data=0&type=c",
       "/~orwin/cgi-bin/hiscore/hiscore.cgi?name=a%20b&score=300&check=-&data=0&type=c"},
      {"/x?check=1&check=2", "/x?check=-&check=-"},
      {"/x?checked=1&xcheck=2", "/x?checked=1&xcheck=2"},
      {"/x?", "/x?"},
      {"/a\r\nb\x7f\xe3", "/a%0D%0Ab%7F%E3"},
      {"/a b", "/a%20b"},
      {"/" + std::string(400, 'a'), "/" + std::string(296, 'a') + "..."},
  };
  for (const auto& [target, logged] : cases) EXPECT_EQ(LoggedTarget(target), logged) << target;
}

}  // namespace
}  // namespace scores
