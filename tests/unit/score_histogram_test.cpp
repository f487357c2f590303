// Rounded scores, the histogram scale and the tallies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/score_histogram.h"
#include "stats/summary.h"

namespace sd {
namespace {

std::vector<std::pair<int, int>> tallies_of(const std::vector<float>& scores) {
  WorkingValues run;
  for (std::size_t k = 0; k < scores.size(); ++k) run.xp[k] = scores[k];
  run.summary.count = static_cast<std::int32_t>(scores.size());
  compute_summary(run);
  std::vector<std::pair<int, int>> out;
  for (const ScoreTally& t : tally_scores(run)) out.emplace_back(t.score, t.count);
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

}  // namespace
}  // namespace sd
