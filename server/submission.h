// One submission of the game's send button, once its query has been checked.
#pragma once

#include <cstdint>
#include <string>

namespace scores {

struct Submission {
  std::string name;         // the name's bytes as the game keeps them (CP932)
  std::string displayName;  // the same name in UTF-8, for pages
  uint32_t score = 0;
  int32_t check = 0;
};

}  // namespace scores
