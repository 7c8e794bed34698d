// The submission's query, as the game builds it: decoding the name byte by
// byte, the game's rules for each field, and the check test against check
// values that the game's own MakeCheck made.
#include <gtest/gtest.h>

#include <string>

#include "app/random.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/score_submission.h"
#include "server/submission_query.h"
#include "tests/support/library_fixture.h"

namespace scores {
namespace {

// The game's check maker draws from the library's generator: the library and
// the game's records start afresh in every test.
class SubmissionQuery : public testsupport::LibraryTest {
 protected:
  SubmissionQuery() { ResetGameRecords(); }
  ~SubmissionQuery() override { ResetGameRecords(); }
};

// The query the game's send button sends for an entry.
std::string GameQuery(const std::string& cp932Name, int32_t score, int32_t check) {
  return "name=" + EncodeName(cp932Name.c_str()) + "&score=" + std::to_string(score) +
         "&check=" + std::to_string(check) + "&data=0&type=c";
}

TEST_F(SubmissionQuery, EveryByteDecodesAsTheGameEncodedIt) {
  // All 255 non-zero byte values, through the game's encoder and back.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::optional<std::string> decoded = DecodeName(EncodeName(all.c_str()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, all);

  const std::pair<const char*, const char*> accepted[] = {
      {"a%20b", "a b"},
      {"%83A", "\x83" "A"},  // a Shift-JIS character whose trail byte is the letter A
      {"%83a", "\x83" "a"},  // lower-case hexadecimal digits too
      {"-._~", "-._~"},      // left bare by clients that normalise URLs
      {"", ""},
  };
  for (const auto& [encoded, bytes] : accepted) EXPECT_EQ(DecodeName(encoded), std::string(bytes)) << encoded;

  for (const char* broken : {"%", "%4", "a%2", "%G1", "%4g", "%00", "a+b", "a b", "a&b", "\x83" "A", "%%41"})
    EXPECT_FALSE(DecodeName(broken)) << broken;
}

TEST_F(SubmissionQuery, TheGameRulesForEachField) {
  // A valid query for `name` (already encoded) and `score`, with the check
  // value that goes with them.
  auto valid = [](const std::string& encodedName, int64_t score) {
    const std::string bytes = *DecodeName(encodedName);
    const int32_t check = MakeCheck(bytes.c_str(), static_cast<int32_t>(score));
    return "name=" + encodedName + "&score=" + std::to_string(score) + "&check=" + std::to_string(check);
  };
  const std::string ten = "%82%A0%82%A2%82%A4%82%A6%82%A8%82%A9%82%AB%82%AD%82%AF%82%B1";  // あ..こ, 20 bytes
  struct Case {
    std::string query;
    Rejection want;
    std::string field = {};
  };
  const Case cases[] = {
      {valid("a%20b", 300) + "&data=0&type=c", Rejection::kNone},
      {valid("%83A", 5) + "&data=0&type=c", Rejection::kNone},
      {valid("abcdefghijklmnopqrst", 1) + "&data=0&type=c", Rejection::kNone},
      {valid(ten, 1) + "&data=0&type=c", Rejection::kNone},
      {valid("", 7) + "&data=0&type=c", Rejection::kNone},  // the dialog accepts an empty name
      {"type=c&data=0&" + valid("bob", 2147483647), Rejection::kNone},  // any order
      {valid("bob", 9) + "&data=0&type=c&extra=1", Rejection::kNone},   // other fields ignored
      {valid("abcdefghijklmnopqrstu", 1) + "&data=0&type=c", Rejection::kNameTooLong, "name"},
      {valid(ten + "%82%B3", 1) + "&data=0&type=c", Rejection::kNameTooLong, "name"},
      {"name=a%2&score=1&check=0&data=0&type=c", Rejection::kBadNameEncoding, "name"},
      // Control bytes would reach pages and logs raw, even with a valid check value.
      {valid("a%1Bb", 5) + "&data=0&type=c", Rejection::kNameControlByte, "name"},
      {valid("%0D%0A", 5) + "&data=0&type=c", Rejection::kNameControlByte, "name"},
      {valid("x%01", 5) + "&data=0&type=c", Rejection::kNameControlByte, "name"},
      {valid("x%1F", 5) + "&data=0&type=c", Rejection::kNameControlByte, "name"},
      {valid("x%7F", 5) + "&data=0&type=c", Rejection::kNameControlByte, "name"},
      {valid("%7E%20%21", 5) + "&data=0&type=c", Rejection::kNone},  // the printable edges pass
      {"name=%83&score=1&check=0&data=0&type=c", Rejection::kNameNotCp932, "name"},  // a lone lead byte
      {"name=%80&score=1&check=0&data=0&type=c", Rejection::kNameNotCp932, "name"},
      {"name=a&score=-1&check=0&data=0&type=c", Rejection::kBadScore, "score"},
      {"name=a&score=2147483648&check=0&data=0&type=c", Rejection::kBadScore, "score"},
      {"name=a&score=99999999999999999999&check=0&data=0&type=c", Rejection::kBadScore, "score"},
      {"name=a&score=+5&check=0&data=0&type=c", Rejection::kBadScore, "score"},
      {"name=a&score=1e3&check=0&data=0&type=c", Rejection::kBadScore, "score"},
      {"name=a&score=&check=0&data=0&type=c", Rejection::kBadScore, "score"},
      {valid("a", 0) + "&data=0&type=c", Rejection::kZeroScore, "score"},
      {"name=a&score=1&check=2147483648&data=0&type=c", Rejection::kBadCheck, "check"},
      {"name=a&score=1&check=-2147483649&data=0&type=c", Rejection::kBadCheck, "check"},
      {"name=a&score=1&check=-&data=0&type=c", Rejection::kBadCheck, "check"},
      {"name=a&score=1&check=12x&data=0&type=c", Rejection::kBadCheck, "check"},
      {valid("a", 5) + "&data=1&type=c", Rejection::kBadData, "data"},
      {valid("a", 5) + "&data=0&type=C", Rejection::kBadType, "type"},
      {"score=1&check=0&data=0&type=c", Rejection::kMissingField, "name"},
      {"name=a&check=0&data=0&type=c", Rejection::kMissingField, "score"},
      {"name=a&score=1&data=0&type=c", Rejection::kMissingField, "check"},
      {"name=a&score=1&check=0&type=c", Rejection::kMissingField, "data"},
      {"name=a&score=1&check=0&data=0", Rejection::kMissingField, "type"},
      {"", Rejection::kMissingField, "name"},
      {valid("a", 5) + "&data=0&type=c&name=b", Rejection::kRepeatedField, "name"},
      {"name=" + std::string(kMaxQueryBytes, 'a'), Rejection::kQueryTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const ParsedQuery parsed = ParseSubmissionQuery(c.query);
    EXPECT_EQ(parsed.rejection, c.want);
    EXPECT_EQ(parsed.field, c.field);
  }
  const ParsedQuery japanese = ParseSubmissionQuery(valid("%83N%83C%83%8D%83%93", 42) + "&data=0&type=c");
  ASSERT_EQ(japanese.rejection, Rejection::kNone);
  EXPECT_EQ(japanese.submission.name, "\x83N\x83\x43\x83\x8D\x83\x93");
  EXPECT_EQ(japanese.submission.displayName, reinterpret_cast<const char*>(u8"クイロン"));
  EXPECT_EQ(japanese.submission.score, 42u);
}

TEST_F(SubmissionQuery, CheckValuesOfTheGamesMakeCheck) {
  struct Entry {
    std::string name;  // CP932
    int32_t score;
  };
  const Entry entries[] = {{"a b", 300}, {"\x83\x41", 1}, {"Quill", 123456}, {"", 2147483647},
                           {"\xB8\xB2\xDB\xDD", 77}, {"abcdefghijklmnopqrst", 9}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    // The random part differs from draw to draw; every one of them passes.
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
      quillon::SetRandomState(seed);
      const int32_t check = MakeCheck(e.name.c_str(), e.score);
      const ParsedQuery parsed = ParseSubmissionQuery(GameQuery(e.name, e.score, check));
      ASSERT_EQ(parsed.rejection, Rejection::kNone) << "check " << check;
      EXPECT_EQ(parsed.submission.name, e.name);
      EXPECT_EQ(parsed.submission.score, static_cast<uint32_t>(e.score));
      EXPECT_EQ(parsed.submission.check, check);
    }
    // The same check value with another score or another name does not.
    const int32_t check = MakeCheck(e.name.c_str(), e.score);
    EXPECT_EQ(ParseSubmissionQuery(GameQuery(e.name, e.score == 1 ? 2 : e.score - 1, check)).rejection,
              Rejection::kCheckMismatch);
    const std::string otherName = "x" + e.name.substr(e.name.empty() ? 0 : 1);
    EXPECT_EQ(ParseSubmissionQuery(GameQuery(otherName, e.score, check)).rejection, Rejection::kCheckMismatch);
    EXPECT_EQ(ParseSubmissionQuery(GameQuery(e.name, e.score, check ^ 0x100)).rejection, Rejection::kCheckMismatch);
  }
}

}  // namespace
}  // namespace scores
