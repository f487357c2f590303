// Ranks and grade bands against values worked out by hand.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "stats/grade_bands.h"
#include "stats/ranks.h"
#include "stats/rounded_fraction.h"
#include "stats/score_histogram.h"

namespace sd {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Ranks, EqualScoresShareTheBestRank) {
  struct Case {
    std::vector<float> scores;
    std::vector<std::int32_t> ranks;
  };
  const Case cases[] = {
      {{}, {}},
      {{50}, {1}},
      {{95, 90, 90, 80}, {1, 2, 2, 4}},
      {{80, 90, 95, 90}, {4, 2, 1, 2}},            // slot order kept
      {{40, 40, 40}, {1, 1, 1}},
      {{70, kNaN, 60, kNaN}, {1, 0, 2, 0}},        // a NaN has no rank and pushes no one down
      {{kInf, 100, -kInf, 100}, {1, 2, 4, 2}},
      {{0.0f, -0.0f, 1}, {2, 2, 1}},               // the two zeros are equal
      {{63.3f, 63.29f, 63.31f}, {2, 3, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ranks(c.scores), c.ranks) << testing::PrintToString(c.scores);
}

TEST(GradeBands, FromInclusiveUpToExclusive) {
  const std::vector<float> cuts = {30, 45, 70, 85};
  struct Case {
    float score;
    std::int32_t band;
  };
  const Case cases[] = {
      {-5, 0},   {29.99f, 0}, {30, 1}, {44.9f, 1}, {45, 2},      {69.5f, 2},   {70, 3},
      {84.99f, 3}, {85, 4},   {120, 4}, {-kInf, 0}, {kInf, 4},   {kNaN, kNoBand},
  };
  for (const Case& c : cases) EXPECT_EQ(band_of(c.score, cuts), c.band) << c.score;
  const std::vector<float> one_cut = {62.5f};
  EXPECT_EQ(band_of(62.49f, one_cut), 0);
  EXPECT_EQ(band_of(62.5f, one_cut), 1);
}

TEST(GradeBands, CountsAndShares) {
  const std::vector<float> cuts = {30, 45, 70, 85};
  const std::vector<float> scores = {30, 29, 85, 100, 70, 69.9f, kNaN, 45, 50};
  EXPECT_EQ(band_counts(scores, cuts), (std::vector<std::int32_t>{1, 1, 3, 1, 2}));
  EXPECT_EQ(band_counts({}, cuts), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
  // Shares in tenths of a percent: count / examinees to three digits.
  EXPECT_EQ(rounded_fraction(1, 3, 3), 333);
  EXPECT_EQ(rounded_fraction(3, 9, 3), 333);
  EXPECT_EQ(rounded_fraction(2, 9, 3), 222);
  EXPECT_EQ(rounded_fraction(0, 5, 3), 0);
  EXPECT_EQ(rounded_fraction(5, 5, 3), 1000);
}

TEST(RoundedFraction, HalfUpFromTheExactQuotient) {
  struct Case {
    std::int64_t count, total;
    int decimals;
    std::int64_t units;
  };
  const Case cases[] = {
      {18, 32, 3, 563},     // 0.5625: a float percent 56.25 would round to even, 56.2
      {1, 16, 3, 63},       // 0.0625
      {7, 16, 3, 438},      // 0.4375
      {1, 3, 3, 333},
      {2, 3, 3, 667},
      {0, 7, 3, 0},
      {7, 7, 3, 1000},
      {1, 8, 2, 13},        // 0.125
      {57, 200, 2, 29},     // 0.285, held as 0.28499... in a double
      {1, 2, 0, 1},
      {1, 3, 0, 0},
      {1, 3, 9, 333333333},
      {2147483647, 2147483647, 9, 1000000000},  // the largest count at the most digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(rounded_fraction(c.count, c.total, c.decimals), c.units) << c.count << "/" << c.total << " " << c.decimals;
}

}  // namespace
}  // namespace sd
