// The pages: names escaped in HTML and JSON, Japanese names kept as UTF-8,
// and the submitted entry marked in the page after a submission.
#include <gtest/gtest.h>

#include "server/pages.h"
#include "server/text_escape.h"

namespace scores {
namespace {

RankedEntry Entry(int64_t rank, std::string name, uint32_t score) {
  RankedEntry e;
  e.rank = rank;
  e.name = name;  // ASCII here, so the same bytes as the display name
  e.displayName = std::move(name);
  e.score = score;
  e.achievedMs = 1234567890123;
  return e;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Pages, NamesAreEscaped) {
  const std::pair<const char*, const char*> html[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a&b \"q\" 'x'", "a&amp;b &quot;q&quot; &#39;x&#39;"},
      {"クイロン", "クイロン"},
  };
  for (const auto& [in, out] : html) EXPECT_EQ(HtmlEscape(in), out);
  const std::pair<const char*, const char*> json[] = {
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\x01", "\"tab\\u0009here\\u0001\""},
      {"</script>", "\"</script>\""},
      {"クイロン", "\"クイロン\""},
  };
  for (const auto& [in, out] : json) EXPECT_EQ(JsonString(in), out);

  const std::vector<RankedEntry> top = {Entry(1, "<b>Q&A</b>", 300), Entry(2, "クイロン", 200)};
  const std::string page = RankingPage(top);
  EXPECT_TRUE(Contains(page, "<meta charset=\"utf-8\">"));
  EXPECT_TRUE(Contains(page, "<td class=\"name\">&lt;b&gt;Q&amp;A&lt;/b&gt;</td>"));
  EXPECT_FALSE(Contains(page, "<b>Q"));
  EXPECT_TRUE(Contains(page, "<td class=\"name\">クイロン</td>"));
  EXPECT_TRUE(Contains(page, "<time datetime=\"2009-02-13T23:31:30Z\">2009-02-13 23:31 UTC</time>"));
  EXPECT_EQ(RankingJson(top),
            "{\"ranking\":[\n"
            "{\"rank\":1,\"name\":\"<b>Q&A</b>\",\"score\":300,\"date\":\"2009-02-13T23:31:30Z\"},\n"
            "{\"rank\":2,\"name\":\"クイロン\",\"score\":200,\"date\":\"2009-02-13T23:31:30Z\"}\n]}\n");
  EXPECT_TRUE(Contains(RankingPage({}), "まだ登録がありません。"));
  EXPECT_EQ(RankingJson({}), "{\"ranking\":[\n]}\n");
}

TEST(Pages, TheSubmissionPageSaysWhatHappenedAndMarksTheEntry) {
  Submission s;
  s.name = s.displayName = "<me>";
  s.score = 150;
  const std::vector<RankedEntry> around = {Entry(1, "top", 300), Entry(2, "<me>", 150), Entry(3, "me", 100)};
  struct Case {
    StoredResult result;
    const char* says;
  };
  const Case cases[] = {
      {{Outcome::kEntered, 150}, "「&lt;me&gt;」のスコア 150 を登録しました。"},
      {{Outcome::kRaised, 150}, "「&lt;me&gt;」のスコアを 150 に更新しました。"},
      {{Outcome::kKept, 400}, "「&lt;me&gt;」には 400 が登録済みです。"},
  };
  for (const Case& c : cases) {
    const std::string page = SubmissionPage(s, c.result, around);
    EXPECT_TRUE(Contains(page, c.says)) << page;
    const size_t marked = page.find("<tr class=\"mine\"");
    ASSERT_NE(marked, std::string::npos);
    EXPECT_EQ(page.find("<tr class=\"mine\"", marked + 1), std::string::npos) << "only one row is marked";
    EXPECT_TRUE(Contains(page.substr(marked), "<td class=\"rank\">2</td><td class=\"name\">&lt;me&gt;</td>"));
  }
}

}  // namespace
}  // namespace scores
