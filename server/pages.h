// The pages the server answers with: the ranking (HTML and JSON), the page
// after a submission, and the page that says why one was refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/score_store.h"
#include "server/submission_query.h"

namespace scores {

// How many entries the ranking shows, and how many around a submission.
constexpr int kRankingSize = 100;
constexpr int kAroundEntry = 5;

// "2009-02-13T23:31:30Z" for Unix milliseconds.
std::string IsoUtcTime(int64_t unixMs);

std::string RankingPage(const std::vector<RankedEntry>& top);
std::string RankingJson(const std::vector<RankedEntry>& top);

// After a stored submission: what happened and the entries around the name's
// entry, that entry marked.
std::string SubmissionPage(const Submission& submitted, const StoredResult& result,
                           const std::vector<RankedEntry>& around);

// Why a query was refused, in a sentence.
std::string RejectionText(const ParsedQuery& parsed);
// A page with a heading and one paragraph of plain text.
std::string MessagePage(std::string_view title, std::string_view text);

}  // namespace scores
