// Ranks in bounded time: counts of entries by score range, kept beside the
// scores (by triggers, in the same transaction as every change of a score).
//
// A score's base-16 digits name its ranges: at level L (0 .. 7) a score falls
// in bucket score >> 4L, and the count of (L, bucket) is the number of entries
// in that bucket. The entries above a score s are, level by level, those in
// the buckets after s's own under the same parent bucket: at most 15 buckets
// per level, so a rank sums at most 120 counts whatever the table's size. A
// bucket whose last digit is 0 is never such a later bucket, so its count is
// not kept (for small scores that skips the upper levels, which every entry
// would otherwise share).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/score_store.h"

namespace scores {

constexpr int kRankDigitBits = 4;
constexpr int kRankLevels = 8;  // 32 bits of score

struct BucketRange {
  int64_t first = 0, last = 0;  // inclusive; empty when first > last
};

// Per level, the buckets whose entries have a higher score than `score`.
std::array<BucketRange, kRankLevels> BucketsAbove(uint32_t score);

// SELECT of the number of entries above a score, from the 2 * kRankLevels
// bounds of BucketsAbove in order; `parameter`(n) writes the n-th (from 1)
// placeholder of the back end's SQL.
std::string EntriesAboveSql(const std::function<std::string(int)>& parameter);

// Ranks of rows read from the top of the ranking, by their places.
void RankFromTop(std::vector<RankedEntry>& rows);

// Ranks of consecutive rows of the ranking (a window around an entry).
// The first two groups of equal scores are ranked by the entries above
// them, which `entriesAbove` gives (false when it cannot); every later group
// starts inside the window, so it is ranked by its place after the second.
bool RankByCounts(std::vector<RankedEntry>& rows, const std::function<bool(uint32_t, int64_t&)>& entriesAbove);

}  // namespace scores
