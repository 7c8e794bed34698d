/*
 * Runs host::ChangedBands over tables of per-row spans and compares the bands it returns, in order
 * and edge by edge, with the expected ones. Right and bottom edges are exclusive, so a change in
 * row 399 alone gives a band from 399 to 400.
 */
#include "platform/host/changed_bands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BandCase {
  const char* name;
  std::vector<host::RowSpan> rows;
  int maxBands;
  std::vector<host::Band> expected;
};

class ChangedBandsCases : public ::testing::TestWithParam<BandCase> {};

TEST_P(ChangedBandsCases, CoverEveryChangedRow) {
  const BandCase& c = GetParam();
  // Holds exactly `maxBands` entries, the limit passed along with it.
  std::vector<host::Band> bands(static_cast<size_t>(c.maxBands));
  const int count = host::ChangedBands(c.rows.data(), static_cast<int>(c.rows.size()), bands.data(), c.maxBands);
  ASSERT_EQ(count, static_cast<int>(c.expected.size()));
  for (int i = 0; i < count; ++i) {
    const host::Band &b = bands[static_cast<size_t>(i)], &e = c.expected[static_cast<size_t>(i)];
    EXPECT_EQ(b.left, e.left) << i;
    EXPECT_EQ(b.top, e.top) << i;
    EXPECT_EQ(b.right, e.right) << i;
    EXPECT_EQ(b.bottom, e.bottom) << i;
  }
}

// Rows not listed keep a default RowSpan, which stands for a row without changes.
std::vector<host::RowSpan> Rows(int height, std::initializer_list<std::pair<int, host::RowSpan>> changed) {
  std::vector<host::RowSpan> rows(static_cast<size_t>(height));
  for (const auto& [y, span] : changed) rows[static_cast<size_t>(y)] = span;
  return rows;
}

// Rows 10 and 17 share a band, while 10 and 19 do not. In "limit" the second band takes rows 100
// to 300, so it spans the smallest left, 8, to the largest right, 300.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ChangedBandsCases,
    ::testing::Values(
        BandCase{"nothing", Rows(400, {}), 16, {}},
        BandCase{"one_row", Rows(400, {{399, {16, 32}}}), 16, {{16, 399, 32, 400}}},
        // Rows within the gap join, widened to both spans.
        BandCase{"near_rows_join", Rows(400, {{10, {0, 16}}, {17, {48, 64}}}), 16, {{0, 10, 64, 18}}},
        BandCase{"far_rows_apart", Rows(400, {{10, {0, 16}}, {19, {48, 64}}}), 16,
                 {{0, 10, 16, 11}, {48, 19, 64, 20}}},
        // Past the limit the last band takes everything after it.
        BandCase{"limit", Rows(400, {{0, {0, 8}}, {100, {8, 16}}, {200, {16, 24}}, {300, {290, 300}}}), 2,
                 {{0, 0, 8, 1}, {8, 100, 300, 301}}}),
    [](const ::testing::TestParamInfo<BandCase>& shape) { return std::string(shape.param.name); });

}  // namespace
