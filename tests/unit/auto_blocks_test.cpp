// The range and blocks chosen from the scores, worked out by hand, and read
// through the dialogue's own answer rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dialogue/range_questions.h"
#include "app/command_line.h"
#include "dialogue/auto_blocks.h"
#include "stats/block_range.h"

namespace sd {
namespace {

std::vector<float> repeated(std::initializer_list<std::pair<float, int>> runs) {
  std::vector<float> scores;
  for (auto [score, times] : runs) scores.insert(scores.end(), static_cast<std::size_t>(times), score);
  return scores;
}

std::vector<float> counting(float from, float to) {
  std::vector<float> scores;
  for (float x = from; x <= to; x += 1.0f) scores.push_back(x);
  return scores;
}

TEST(AutoBlocks, HandWorkedClasses) {
  struct Case {
    const char* name;
    std::vector<float> scores;
    std::string range_answer, blocks_answer;
  };
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      // 35 to 74, one each: Sturges ceil(log2 40) + 1 = 7; IQR 64.25 - 44.75 = 19.5 gives
      // FD width 39 / 40^(1/3) = 11.4, 4 classes. Width >= 39 / 7 = 5.6: 10; 30 to 80.
      {"a class of 40", counting(35, 74), "30 80", "5"},
      // 9 below 90 and 31 from 90 to 100: IQR 98 - 90 = 8, FD width 16 / 3.42 = 4.68,
      // ceil(60 / 4.68) = 13 classes; width >= 60 / 13 = 4.6: 5; 40 to 100.
      {"a skewed quiz",
       repeated({{40, 1}, {50, 1}, {55, 1}, {60, 1}, {65, 1}, {70, 1}, {75, 1}, {80, 1}, {85, 1},
                 {90, 4}, {92, 4}, {94, 4}, {95, 4}, {96, 4}, {98, 4}, {100, 7}}),
       "40 100", "12"},
      // 25 to 34 and 75 to 84, each twice: IQR 79.25 - 29.75 = 49.5, FD 3 classes;
      // Sturges 7; width >= 59 / 7 = 8.4: 10; 20 to 90.
      {"a bimodal test",
       repeated({{25, 2}, {26, 2}, {27, 2}, {28, 2}, {29, 2}, {30, 2}, {31, 2}, {32, 2}, {33, 2}, {34, 2},
                 {75, 2}, {76, 2}, {77, 2}, {78, 2}, {79, 2}, {80, 2}, {81, 2}, {82, 2}, {83, 2}, {84, 2}}),
       "20 90", "7"},
      {"one score", {73}, "", "10"},
      {"all equal", {60, 60, 60}, "", "10"},
      {"nothing but one number", {kNaN, 12, kNaN}, "", "10"},
      // n = 5: Sturges 4; IQR 0.58 - 0.35, FD 3; width >= 0.65 / 4 = 0.16: 0.2; 0 to 0.8.
      {"decimals", {0.12f, 0.35f, 0.41f, 0.58f, 0.77f}, "0 0.8", "4"},
      // 2 classes of 0.5 give 1.5 to 2.5 in 2 blocks; the largest width with 3 or more is 0.2.
      {"two decimals", {1.5f, 2.5f}, "1.4 2.6", "6"},
      // Whole scores stay in whole blocks: 0 to 1 holds one; 3 blocks of 1 from 0.
      {"two whole points", {0, 1}, "0 3", "3"},
      // n = 6: Sturges 4; IQR 202.5 - 138.75, FD 2; width >= 120 / 4 = 30: 50; 100 to 250.
      {"scores above 100", {120, 135, 150, 180, 210, 240}, "100 250", "3"},
      // A NaN is left out: the same as the class without it.
      {"decimals and a NaN", {0.12f, kNaN, 0.35f, 0.41f, 0.58f, 0.77f}, "0 0.8", "4"},
      // n = 5: Sturges 4; IQR 6 - -3 = 9, FD 2; width >= 18 / 4 = 4.5: 5; -10 to 15.
      {"negative scores", {-7, -3, 2, 6, 11}, "-10 15", "5"},
  };
  for (const Case& c : cases) {
    const AutoBlocks chosen = auto_blocks(c.scores);
    EXPECT_EQ(chosen.range_answer, c.range_answer) << c.name;
    EXPECT_EQ(chosen.blocks_answer, c.blocks_answer) << c.name;
  }
}

TEST(AutoBlocks, AnswersReadAsTheChosenRange) {
  struct Case {
    std::vector<float> scores;
    float low, high;
    std::int32_t blocks;
  };
  const Case cases[] = {
      {counting(35, 74), 30, 80, 5},
      {{0.12f, 0.35f, 0.41f, 0.58f, 0.77f}, 0, 0.8f, 4},
      {{1.5f, 2.5f}, 1.4f, 2.6f, 6},
      {{73}, 0, 100, 10},      // the proposal for 73
      {{260, 260}, 0, 300, 10},  // and for 260
  };
  for (const Case& c : cases) {
    const AutoBlocks chosen = auto_blocks(c.scores);
    float top = c.scores[0];
    for (float x : c.scores) top = x > top ? x : top;
    const RangeAnswer range = range_from_answer(answer_line(chosen.range_answer).data(), proposed_range_high(top));
    EXPECT_EQ(range.low, c.low) << chosen.range_answer;
    EXPECT_EQ(range.high, c.high) << chosen.range_answer;
    EXPECT_EQ(blocks_from_answer_line(answer_line(chosen.blocks_answer).data()), c.blocks);
  }
}

TEST(AutoBlocks, HostileScoresStayWithinAnAnswerLine) {
  const float kInf = std::numeric_limits<float>::infinity();
  const float kMax = std::numeric_limits<float>::max();
  const float kTiny = std::numeric_limits<float>::denorm_min();
  const std::vector<float> cases[] = {
      {-kInf, 5, kInf},  // infinities are left out: one score
      {-kMax, kMax},
      {0, kTiny},
      {1e30f, 1.0000001e30f},
      {0, 1e-20f, 2e-20f, 3e-20f},
  };
  for (const std::vector<float>& scores : cases) {
    const AutoBlocks chosen = auto_blocks(scores);
    EXPECT_LT(chosen.range_answer.size(), kAnswerBytes);
    const std::int32_t blocks = blocks_from_answer_line(answer_line(chosen.blocks_answer).data());
    EXPECT_GE(blocks, 3);
    EXPECT_LE(blocks, 12);
    if (chosen.range_answer.empty()) continue;
    const RangeAnswer range = range_from_answer(answer_line(chosen.range_answer).data(), 0);
    ASSERT_TRUE(range.taken_from_answer) << chosen.range_answer;
    for (float x : scores) {
      if (x != kInf && x != -kInf) {
        EXPECT_LE(range.low, x) << chosen.range_answer;
        EXPECT_GE(range.high, x) << chosen.range_answer;
      }
    }
  }
}

}  // namespace
}  // namespace sd
