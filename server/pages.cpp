/*
 * Builds the HTML pages, the JSON ranking and the texts for refused submissions, as UTF-8 strings.
 * The public functions each make a body and pass it to one shared frame, which adds the head, the
 * styles and the title; the two views with entries share one table builder. The frame escapes the
 * title but inserts the body as it is, so whoever builds a body must escape what came from a
 * client. Nothing is kept between calls.
 */
#include "server/pages.h"

#include <ctime>

#include "server/text_escape.h"

namespace scores {
namespace {

constexpr std::string_view kGameTitle = "クイロン！！";

std::string Page(std::string_view title, const std::string& body) {
  std::string out;
  // Room for the body plus the fixed frame, to spare most regrowth.
  out.reserve(body.size() + 1024);
  out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += HtmlEscape(title);
  out += " — ";
  out += kGameTitle;
  out += "</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 2em auto; max-width: 40em; padding: 0 1em; }\n"
         "table { border-collapse: collapse; width: 100%; }\n"
         "th, td { padding: 0.3em 0.6em; border-bottom: 1px solid #ccc; text-align: left; }\n"
         ".rank, .score { text-align: right; font-variant-numeric: tabular-nums; }\n"
         "tr.mine { background: #fff3b0; font-weight: bold; }\n"
         "</style>\n</head>\n<body>\n";
  out += body;
  out += "</body>\n</html>\n";
  return out;
}

// "2009-02-13 23:31 UTC" for the pages.
std::string ShownTime(int64_t unixMs) {
  const std::string iso = IsoUtcTime(unixMs);
  // Cuts by position: of "2009-02-13T23:31:30Z", the first 10 characters are the date and the 5
  // from position 11 are "23:31". A change to the format of IsoUtcTime must be matched here.
  return iso.substr(0, 10) + " " + iso.substr(11, 5) + " UTC";
}

// The table of entries; the row of `marked` (CP932 bytes) is marked when given.
std::string Table(const std::vector<RankedEntry>& entries, const std::string* marked) {
  std::string out =
      "<table>\n<thead><tr><th class=\"rank\">順位</th><th>名前</th><th class=\"score\">スコア</th><th>日時</th></tr>"
      "</thead>\n<tbody>\n";
  for (const RankedEntry& e : entries) {
    // Compares the name's stored bytes, not its display form, so the row is found by the same
    // bytes that were submitted.
    const bool mine = marked && e.name == *marked;
    out += mine ? "<tr class=\"mine\" aria-current=\"true\">" : "<tr>";
    // The rank comes from the entry, not from the row's position, because a table may start in the
    // middle of the ranking.
    out += "<td class=\"rank\">" + std::to_string(e.rank) + "</td>";
    // The name was chosen by a player, so it must be escaped before it goes into the page.
    out += "<td class=\"name\">" + HtmlEscape(e.displayName) + "</td>";
    out += "<td class=\"score\">" + std::to_string(e.score) + "</td>";
    out += "<td><time datetime=\"" + IsoUtcTime(e.achievedMs) + "\">" + ShownTime(e.achievedMs) + "</time></td>";
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

}  // namespace

// Whole seconds only: 1234567890000 and 1234567890999 both give "2009-02-13T23:31:30Z". Uses
// gmtime_r with a local tm because request threads may call this at the same time, and gmtime
// shares one buffer.
std::string IsoUtcTime(int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::string RankingPage(const std::vector<RankedEntry>& top) {
  std::string body = "<h1>" + std::string(kGameTitle) + " ランキング</h1>\n";
  if (top.empty())
    body += "<p>まだ登録がありません。</p>\n";
  else
    body += Table(top, nullptr);
  return Page("ランキング", body);
}

std::string RankingJson(const std::vector<RankedEntry>& top) {
  std::string out = "{\"ranking\":[";
  for (size_t i = 0; i < top.size(); ++i) {
    const RankedEntry& e = top[i];
    // The comma goes before each entry but the first, so none trails; an empty ranking still gives
    // a valid, empty array.
    if (i) out += ',';
    out += "\n{\"rank\":" + std::to_string(e.rank) + ",\"name\":" + JsonString(e.displayName) +
           ",\"score\":" + std::to_string(e.score) + ",\"date\":\"" + IsoUtcTime(e.achievedMs) + "\"}";
  }
  return out + "\n]}\n";
}

std::string SubmissionPage(const Submission& submitted, const StoredResult& result,
                           const std::vector<RankedEntry>& around) {
  // Escaped once here; the texts below are put into the body without further escaping.
  const std::string name = "「" + HtmlEscape(submitted.displayName) + "」";
  const std::string score = std::to_string(submitted.score);
  std::string title, text;
  switch (result.outcome) {
    case Outcome::kEntered:
      title = "登録しました";
      text = name + "のスコア " + score + " を登録しました。";
      break;
    case Outcome::kRaised:
      title = "更新しました";
      text = name + "のスコアを " + score + " に更新しました。";
      break;
    case Outcome::kKept:
      title = "登録済みです";
      // Shows the score on record, not the one sent: with 500 stored and 300 submitted, the page
      // says 500.
      text = name + "には " + std::to_string(result.storedScore) +
             " が登録済みです。それより高いスコアだけが記録を更新します。";
      break;
  }
  std::string body = "<h1>" + title + "</h1>\n<p class=\"outcome\">" + text + "</p>\n";
  // No entries means no table, and the outcome is still shown. The submitted name's bytes mark the
  // player's own row.
  if (!around.empty()) body += Table(around, &submitted.name);
  body += "<p><a href=\"/\">ランキング全体</a></p>\n";
  return Page(title, body);
}

// Gives plain text, not HTML: the field name is inserted unescaped, and MessagePage escapes the
// whole sentence. Used anywhere else in a page, the result must be escaped there.
std::string RejectionText(const ParsedQuery& parsed) {
  switch (parsed.rejection) {
    case Rejection::kNone: return {};
    case Rejection::kQueryTooLong: return "問い合わせが長すぎます。";
    case Rejection::kMissingField: return "項目「" + parsed.field + "」がありません。";
    case Rejection::kRepeatedField: return "項目「" + parsed.field + "」が二度あります。";
    case Rejection::kBadNameEncoding: return "名前の符号化が正しくありません。";
    case Rejection::kNameControlByte: return "名前に制御文字（0x01〜0x1Fと0x7F）は使えません。";
    case Rejection::kNameTooLong: return "名前が20バイトを超えています。";
    case Rejection::kNameNotCp932: return "名前がShift-JISの文字列ではありません。";
    case Rejection::kBadScore: return "スコアが0以上の32ビット整数ではありません。";
    case Rejection::kZeroScore: return "スコア0は登録しません。";
    case Rejection::kBadCheck: return "チェック値が32ビット整数ではありません。";
    case Rejection::kCheckMismatch: return "チェック値が名前とスコアに合いません。";
    case Rejection::kBadData: return "dataは0でなければなりません。";
    case Rejection::kBadType: return "typeはcでなければなりません。";
  }
  // Reached only by a value that no case names. The switch has no default, so a compiler that
  // checks enum switches can point out a new rejection without a text.
  return {};
}

// Takes plain text and escapes both parts, so markup passed in would show as characters. The title
// goes to the frame unescaped, since the frame escapes it itself; escaping it before would do so
// twice.
std::string MessagePage(std::string_view title, std::string_view text) {
  return Page(title, "<h1>" + HtmlEscape(title) + "</h1>\n<p class=\"message\">" + HtmlEscape(text) +
                         "</p>\n<p><a href=\"/\">ランキング</a></p>\n");
}

}  // namespace scores
