// Rounded scores, the histogram scale and the rows of the histogram.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/score_histogram.h"
#include "stats/summary.h"

namespace sd {
namespace {

ScoreHistogram histogram_of(const std::vector<float>& scores) {
  return score_histogram(scores, summarize(scores));
}

std::vector<std::pair<int, int>> tallies_of(const std::vector<float>& scores) {
  std::vector<std::pair<int, int>> out;
  for (const HistogramRow& row : histogram_of(scores).rows) out.emplace_back(row.score, row.count);
  return out;
}

TEST(ScoreHistogram, RoundingAddsTheSingleConstantAndTruncates) {
  EXPECT_EQ(rounded_score(72.49f), 72);
  EXPECT_EQ(rounded_score(72.495f), 73);
  EXPECT_EQ(rounded_score(72.5f), 73);
  EXPECT_EQ(rounded_score(0.494f), 0);
  EXPECT_EQ(rounded_score(0.495f), 1);  // 0.495f + 0.505f rounds to 1 in single precision
  EXPECT_EQ(rounded_score(-1.5f), 0);
  EXPECT_EQ(rounded_score(-1.51f), -1);
  EXPECT_EQ(rounded_score(NAN), INT32_MIN);
}

TEST(ScoreHistogram, ScaleIsComputedInDoubleAndRoundedOnce) {
  EXPECT_EQ(histogram_scale(1), 54.0f);
  EXPECT_EQ(histogram_scale(50), 1.0799999f);
  EXPECT_NE(histogram_scale(50), 1.08f);
  EXPECT_TRUE(std::isinf(histogram_scale(0)));
}

TEST(ScoreHistogram, TalliesFromTheTopDown) {
  EXPECT_EQ(tallies_of({23.0f, 63.3f, 120.0f, 73.0f}),
            (std::vector<std::pair<int, int>>{{120, 1}, {73, 1}, {63, 1}, {23, 1}}));
  EXPECT_EQ(tallies_of({80.0f, 79.5f, 80.0f}), (std::vector<std::pair<int, int>>{{80, 3}}));
  // 0.3 and -1.2 both count under 0; -2 is in no row.
  EXPECT_EQ(tallies_of({0.3f, -1.2f, -2.0f, 5.0f}), (std::vector<std::pair<int, int>>{{5, 1}, {0, 2}}));
  EXPECT_TRUE(tallies_of({}).empty());
  // A top score far above any fixed table still gets its row.
  EXPECT_EQ(tallies_of({1e9f, 7.0f}), (std::vector<std::pair<int, int>>{{1000000000, 1}, {7, 1}}));
  // A top score beyond the integer range has a top index of -2147483648: no rows at all.
  EXPECT_TRUE(tallies_of({3e9f, 7.0f}).empty());
}

TEST(ScoreHistogram, RowsCarryTheirBarsDeviationValuesAndRunningTotals) {
  // 69.8 rounds to 70, which then counts 4: 54 / 4 = 13.5 stars per score.
  const std::vector<float> scores{70.0f, 50.0f, 70.0f, 69.8f, 70.0f, 71.0f};
  const Summary summary = summarize(scores);
  const ScoreHistogram histogram = score_histogram(scores, summary);
  EXPECT_EQ(histogram.largest_count, 4);
  EXPECT_EQ(histogram.scale, 13.5f);
  EXPECT_EQ(histogram.total, 6);
  struct Expected {
    int score, count, stars, running_total;
  };
  const Expected expected[] = {{71, 1, 14, 1}, {70, 4, 54, 5}, {50, 1, 14, 6}};
  ASSERT_EQ(histogram.rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const HistogramRow& row = histogram.rows[i];
    EXPECT_EQ(row.score, expected[i].score);
    EXPECT_EQ(row.count, expected[i].count);
    EXPECT_EQ(row.stars, expected[i].stars);
    EXPECT_EQ(row.running_total, expected[i].running_total);
    // D is the rounded score's deviation value, not that of any score in the row.
    EXPECT_EQ(row.deviation, deviation_value(static_cast<float>(row.score), summary.mean, summary.sd));
  }
}

}  // namespace
}  // namespace sd
