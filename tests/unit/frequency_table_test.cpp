// The frequency table file: relative frequencies rounded as taught, running
// totals, examinees outside the blocks, and the histogram as cells.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "stats/block_range.h"
#include "stats/block_table.h"
#include "stats/score_histogram.h"
#include "stats/summary.h"
#include "output/tables/frequency_table.h"
#include "encoding/cp932.h"

namespace sd {
namespace {

TEST(FrequencyTable, RelativeFrequencyRoundsTheExactFraction) {
  struct Case {
    std::int64_t count, examinees;
    const char* digits;
  };
  const Case cases[] = {
      {1, 8, "0.13"},     // 0.125: half away from zero, where a binary 0.125 would go to even
      {57, 200, "0.29"},  // 0.285, which a double holds as 0.28499...
      {1, 3, "0.33"},
      {2, 3, "0.67"},
      {7, 40, "0.18"},    // 0.175, held as 0.17499... in a double
      {0, 40, "0.00"},
      {40, 40, "1.00"},
      {1, 200, "0.01"},   // 0.005
      {1, 201, "0.00"},
      {9999, 9999, "1.00"},
      {3, 0, ""},         // no examinees: no share
  };
  for (const Case& c : cases)
    EXPECT_EQ(relative_frequency(c.count, c.examinees), c.digits) << c.count << "/" << c.examinees;
}

// The rows of table 1, each row's cells joined by tabs, one row a line.
// Every cell but a class's label is a number or empty.
std::string class_rows(const std::vector<float>& scores, std::int32_t examinees, float low, float high,
                       std::int32_t blocks) {
  const Summary summary = summarize(scores);
  const BlockTable table(scores, summary, divide_range(low, high, blocks));
  const FrequencyTable frequency = frequency_table(table, examinees);
  std::string text;
  for (std::size_t i = 0; i < frequency.table.headings.size(); ++i)
    text += (i > 0 ? "\t" : "") + frequency.table.headings[i];
  text += "\n";
  for (const Row& row : frequency.table.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += (i > 0 ? "\t" : "") + row[i].text;
      EXPECT_EQ(row[i].kind, i == 0 ? Cell::Kind::text : row[i].text.empty() ? Cell::Kind::empty : Cell::Kind::number)
          << row[0].text << " column " << i;
    }
    text += "\n";
  }
  // The blocks' rows come first; 範囲外 and 計 after them.
  std::size_t blocks_seen = 0;
  while (blocks_seen < frequency.table.rows.size() && frequency.table.rows[blocks_seen][0].text.find("以上") != std::string::npos)
    ++blocks_seen;
  EXPECT_EQ(frequency.block_rows, blocks_seen);
  return text;
}

TEST(FrequencyTable, ExampleClassInTenBlocks) {
  // examples/score.csv: 40 scores from 36 to 95.
  const std::vector<float> scores = {39, 62,   77, 87, 75.9f, 60, 83.2f, 45, 71, 66, 80, 54,   36, 58,
                                     51, 76,   60, 52, 48,    74, 80,    62.3f, 67, 85, 71, 68, 66, 38,
                                     48, 38,   50, 95, 91,    68, 54,    68, 63.8f, 72, 53, 53.4f};
  // 3/40 = 0.075 and 33/40 = 0.825 round up; 11/40 = 0.275, 15/40 = 0.375 likewise.
  EXPECT_EQ(class_rows(scores, 40, 0, 100, 10),
            "階級\t階級値\t度数\t相対度数\t累積度数\t累積相対度数\n"
            "0以上10未満\t5\t0\t0.00\t0\t0.00\n"
            "10以上20未満\t15\t0\t0.00\t0\t0.00\n"
            "20以上30未満\t25\t0\t0.00\t0\t0.00\n"
            "30以上40未満\t35\t4\t0.10\t4\t0.10\n"
            "40以上50未満\t45\t3\t0.08\t7\t0.18\n"
            "50以上60未満\t55\t8\t0.20\t15\t0.38\n"
            "60以上70未満\t65\t11\t0.28\t26\t0.65\n"
            "70以上80未満\t75\t7\t0.18\t33\t0.83\n"
            "80以上90未満\t85\t5\t0.13\t38\t0.95\n"
            "90以上100以下\t95\t2\t0.05\t40\t1.00\n"
            "計\t\t40\t1.00\t\t\n");
}

TEST(FrequencyTable, CumulativeShareIsOfTheCountNotASumOfRoundedShares) {
  // Three blocks of one in three: each 0.33, the sum of them 0.99; the running share ends at 1.00.
  EXPECT_EQ(class_rows({1, 4, 7}, 3, 0, 9, 3),
            "階級\t階級値\t度数\t相対度数\t累積度数\t累積相対度数\n"
            "0以上3未満\t1.5\t1\t0.33\t1\t0.33\n"
            "3以上6未満\t4.5\t1\t0.33\t2\t0.67\n"
            "6以上9以下\t7.5\t1\t0.33\t3\t1.00\n"
            "計\t\t3\t1.00\t\t\n");
}

TEST(FrequencyTable, ExamineesInNoBlockHaveTheirOwnRow) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // 12 and NaN are in no block of 40 to 100; 100 is in the widened last block.
  EXPECT_EQ(class_rows({12, 45, 100, kNaN, 62.5f, 70}, 6, 40, 100, 3),
            "階級\t階級値\t度数\t相対度数\t累積度数\t累積相対度数\n"
            "40以上60未満\t50\t1\t0.17\t1\t0.17\n"
            "60以上80未満\t70\t2\t0.33\t3\t0.50\n"
            "80以上100以下\t90\t1\t0.17\t4\t0.67\n"
            "範囲外\t\t2\t0.33\t\t\n"
            "計\t\t6\t1.00\t\t\n");
}

TEST(FrequencyTable, FileHoldsBothTablesInCodePage932) {
  const std::vector<float> scores = {2, 4};
  const Summary summary = summarize(scores);
  const BlockTable table(scores, summary, divide_range(0, 5, 2));
  ScoreHistogram histogram;
  histogram.rows = {{4, 1, 0, 57.07f, 1}, {2, 1, 0, 42.93f, 2}};
  EXPECT_EQ(frequency_file_bytes(frequency_table(table, 2), score_histogram_table(histogram)),
            "階級\t階級値\t度数\t相対度数\t累積度数\t累積相対度数\r\n"
            "0以上2.5未満\t1.25\t1\t0.50\t1\t0.50\r\n"
            "2.5以上5以下\t3.75\t1\t0.50\t2\t1.00\r\n"
            "計\t\t2\t1.00\t\t\r\n"
            "\r\n"
            "得点\t人数\t偏差値\t累積人数\r\n"
            "4\t1\t57.1\t1\r\n"
            "2\t1\t42.9\t2\r\n"_sj);
}

}  // namespace
}  // namespace sd
