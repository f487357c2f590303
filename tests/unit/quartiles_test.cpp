// Quartiles by the rule of QUARTILE.INC, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stats/quartiles.h"

namespace sd {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Quartiles, HandWorkedSets) {
  struct Case {
    std::vector<float> scores;
    double first, median, third;
  };
  const Case cases[] = {
      {{5}, 5, 5, 5},
      {{1, 2, 3, 4}, 1.75, 2.5, 3.25},                 // h = 0.75, 1.5, 2.25
      {{4, 3, 2, 1}, 1.75, 2.5, 3.25},                 // any order
      {{62.5f, 30, 45, 90, 70}, 45, 62.5, 70},         // h = 1, 2, 3: members themselves
      {{3, kNaN, 1, 2}, 1.5, 2, 2.5},                  // NaN left out: 1 2 3
      {{7, 7, 7, 7, 7, 7}, 7, 7, 7},
      {{10, 20}, 12.5, 15, 17.5},
      {{0, 10, 20, 30, 40, 50, 60}, 15, 30, 45},       // h = 1.5, 3, 4.5
      {{-kInf, 0, kInf}, std::nan(""), 0, kInf},       // -Inf + (0 - -Inf) / 2 is NaN by the rule
  };
  for (const Case& c : cases) {
    const auto q = quartiles(c.scores);
    ASSERT_TRUE(q.has_value());
    if (std::isnan(c.first)) {
      EXPECT_TRUE(std::isnan(q->first));
    } else {
      EXPECT_EQ(q->first, c.first) << c.scores.size();
    }
    EXPECT_EQ(q->median, c.median) << c.scores.size();
    EXPECT_EQ(q->third, c.third) << c.scores.size();
  }
}

TEST(Quartiles, NoneWithoutScores) {
  EXPECT_FALSE(quartiles({}).has_value());
  const std::vector<float> only_nan{kNaN, -kNaN};
  EXPECT_FALSE(quartiles(only_nan).has_value());
}

TEST(Quartiles, InterpolatedInDoublePrecision) {
  // 0.1f = 0.100000001490116119384765625 and 0.2f = 0.20000000298023223876953125:
  // 0.1f + (0.2f - 0.1f) / 4 = 0.125 + 2^-29 exactly, which single precision
  // would round to 0.125.
  const std::vector<float> scores{0.2f, 0.1f};
  const auto q = quartiles(scores);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->first, 0.125 + std::ldexp(1.0, -29));
  EXPECT_EQ(q->median, 0.150000002235174179077148437500);
}

TEST(Quartiles, NegativeZeroSortsBeforeZeroWhateverTheOrder) {
  // Rising order -0 -0 +0: the median is x[1] = -0.
  for (const std::vector<float>& scores : {std::vector<float>{0.0f, -0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f}}) {
    const auto q = quartiles(scores);
    ASSERT_TRUE(q.has_value());
    EXPECT_TRUE(std::signbit(q->median));
  }
}

TEST(Quartiles, PoolLargerThanOneDataFile) {
  std::vector<float> scores;
  for (int k = 10000; k >= 0; --k) scores.push_back(static_cast<float>(k));
  const auto q = quartiles(scores);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->first, 2500);
  EXPECT_EQ(q->median, 5000);
  EXPECT_EQ(q->third, 7500);
}

}  // namespace
}  // namespace sd
