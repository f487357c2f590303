// Summary statistics and deviation values, in single precision throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "stats/real_to_integer.h"
#include "stats/summary.h"

namespace sd {
namespace {

struct Figures {
  Summary summary;
  std::vector<float> deviations;
};

Figures with_scores(std::initializer_list<float> list) {
  std::vector<float> scores(list);
  Figures run;
  run.summary = summarize(scores);
  run.deviations = deviation_values(scores, run.summary);
  return run;
}

TEST(Summary, FourScoresOfTheWorkedExample) {
  Figures run = with_scores({23.0f, 63.3f, 120.0f, 73.0f});
  EXPECT_EQ(run.summary.top, 120.0f);
  EXPECT_EQ(run.summary.bottom, 23.0f);
  EXPECT_EQ(run.summary.mean, 69.824997f);  // just below 69.825
  EXPECT_NEAR(run.summary.sd, 39.84f, 0.005f);
  const float expected[] = {38.25f, 48.36f, 62.59f, 50.80f};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(run.deviations[static_cast<std::size_t>(k)], expected[k], 0.005f);
  // Each operation rounded on its own: the same value as the stepwise formula.
  float step = ((63.3f - run.summary.mean) * 10.0f) / run.summary.sd + 50.0f;
  EXPECT_EQ(run.deviations[1], step);
}

TEST(Summary, DegenerateData) {
  Figures one = with_scores({42.0f});
  EXPECT_EQ(one.summary.mean, 42.0f);
  EXPECT_TRUE(std::isnan(one.summary.sd));
  EXPECT_TRUE(std::isnan(one.deviations[0]));

  Figures equal = with_scores({7.0f, 7.0f, 7.0f});
  EXPECT_EQ(equal.summary.sd, 0.0f);
  EXPECT_TRUE(std::isnan(equal.deviations[2]));

  Figures none = with_scores({});
  EXPECT_TRUE(std::isnan(none.summary.mean));
  EXPECT_EQ(none.summary.sd, 0.0f);
  EXPECT_TRUE(std::signbit(none.summary.sd));  // the square root of 0 / -1
  EXPECT_EQ(none.summary.top, 0.0f);
  EXPECT_EQ(none.summary.bottom, 99999.0f);

  Figures negative = with_scores({-5.0f, -1.0f});
  EXPECT_EQ(negative.summary.top, 0.0f);
  EXPECT_EQ(negative.summary.bottom, -5.0f);

  Figures high = with_scores({100000.0f, 250000.0f});
  EXPECT_EQ(high.summary.bottom, 99999.0f);
  EXPECT_EQ(high.summary.top, 250000.0f);
}

TEST(Summary, SumsAreRoundedAfterEveryAddition) {
  // 2^24 + 1 + 1: in single precision each addition of 1 to 2^24 is lost.
  Figures run = with_scores({16777216.0f, 1.0f, 1.0f});
  EXPECT_EQ(run.summary.mean, 16777216.0f / 3.0f);
}

TEST(RealToInteger, TruncatesTowardZeroAndMapsTheRestToTheMostNegative) {
  // Held where the compiler cannot see the value, so that the conversion runs.
  const auto run = [](float value) {
    volatile float held = value;
    return to_integer(held);
  };
  EXPECT_EQ(run(7.9f), 7);
  EXPECT_EQ(run(-7.9f), -7);
  EXPECT_EQ(run(-0.5f), 0);
  EXPECT_EQ(run(2147483520.0f), 2147483520);
  EXPECT_EQ(run(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(run(2147483648.0f), INT32_MIN);
  EXPECT_EQ(run(-3e9f), INT32_MIN);
  EXPECT_EQ(run(INFINITY), INT32_MIN);
  EXPECT_EQ(run(-INFINITY), INT32_MIN);
  EXPECT_EQ(run(NAN), INT32_MIN);
  // The same rule where it is evaluated while compiling.
  static_assert(to_integer(-7.9f) == -7 && to_integer(2147483520.0f) == 2147483520 &&
                to_integer(2147483648.0f) == INT32_MIN && to_integer(-2147483648.0f) == INT32_MIN &&
                to_integer(NAN) == INT32_MIN);
}

}  // namespace
}  // namespace sd
