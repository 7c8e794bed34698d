/*
 * Works out ranks, where equal scores share one, without reading the whole ranking. BucketsAbove
 * splits the scores above a given one into one range of buckets per level, and EntriesAboveSql
 * sums their counts. The other two functions number rows sorted from the highest score down.
 */
#include "server/rank_counts.h"

namespace scores {

std::array<BucketRange, kRankLevels> BucketsAbove(uint32_t score) {
  std::array<BucketRange, kRankLevels> ranges;
  constexpr int64_t kLastDigit = (1 << kRankDigitBits) - 1;
  for (int level = 0; level < kRankLevels; ++level) {
    const int64_t bucket = static_cast<int64_t>(score) >> (kRankDigitBits * level);
    // With four-bit digits, 0x25 gives 0x26 to 0x2F at level 0 and 3 to 15 at level 1, so no score
    // is counted twice. A last digit of 15 gives an empty range.
    ranges[static_cast<size_t>(level)] = {bucket + 1, bucket | kLastDigit};
  }
  return ranges;
}

std::string EntriesAboveSql(const std::function<std::string(int)>& parameter) {
  std::string sql = "SELECT 0";
  for (int level = 0; level < kRankLevels; ++level) {
    // Parameters count from 1, two per level: lower bound, then upper. A sum over no rows is null,
    // hence the coalesce.
    sql += " + (SELECT coalesce(sum(entries), 0) FROM rank_counts WHERE level = " + std::to_string(level) +
           " AND bucket BETWEEN " + parameter(2 * level + 1) + " AND " + parameter(2 * level + 2) + ")";
  }
  return sql;
}

// The rows must start at the top of the ranking: 90, 80, 80, 70 get 1, 2, 2, 4.
void RankFromTop(std::vector<RankedEntry>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].rank = i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<int64_t>(i) + 1;
}

bool RankByCounts(std::vector<RankedEntry>& rows, const std::function<bool(uint32_t, int64_t&)>& entriesAbove) {
  size_t second = 0;       // the first row of the second group; 0: not reached yet
  int64_t secondPlace = 0;  // its place in the ranking, from 0
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && rows[i].score == rows[i - 1].score) {
      rows[i].rank = rows[i - 1].rank;
    } else if (i == 0 || second == 0) {
      int64_t above = 0;
      if (!entriesAbove(rows[i].score, above)) return false;
      rows[i].rank = above + 1;
      if (i > 0) {
        second = i;
        secondPlace = above;
      }
    } else {
      // The first group may begin before the window, so it and the second need a count; later
      // places follow from the row index. For 90, 80, 80, 70 with 4 entries above 90 and 6 above
      // 80, the ranks are 5, 7, 7 and 6 + (3 - 1) + 1 = 9.
      rows[i].rank = secondPlace + static_cast<int64_t>(i - second) + 1;
    }
  }
  return true;
}

}  // namespace scores
