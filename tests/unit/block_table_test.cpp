// Block membership and figures: the ordered search gives exactly what a full
// scan of every score per block gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "stats/block_table.h"
#include "stats/block_range.h"
#include "stats/summary.h"

namespace sd {
namespace {

// The scores with their summary and deviation values, divided as asked.
struct ClassData {
  std::vector<float> scores;
  Summary summary;
  std::vector<float> deviations;
  BlockRange range;
};

ClassData with_scores(const std::vector<float>& scores, float low, float high, std::int32_t blocks) {
  ClassData run{scores, summarize(scores), {}, divide_range(low, high, blocks)};
  run.deviations = deviation_values(run.scores, run.summary);
  return run;
}

std::vector<BlockRow> rows_of(const ClassData& run) {
  std::vector<BlockRow> rows;
  BlockTable table(run.scores, run.summary, run.range);
  BlockTable::Walk walk = table.walk();
  BlockRow row;
  while (walk.next(row)) rows.push_back(row);
  return rows;
}

// The plain reading: every score tested against every block, the figures
// summed over the members in slot order.
std::vector<BlockRow> reference_rows(const ClassData& run) {
  std::vector<BlockRow> rows;
  float p1 = run.range.low;
  for (std::int32_t b = 1; b <= run.range.blocks; ++b) {
    float p2 = p1 + run.range.width;
    BlockRow row;
    row.number = b;
    row.low = p1;
    row.high = b == run.range.blocks ? p2 * 1.001f : p2;
    std::vector<std::size_t> members;
    for (std::size_t k = 0; k < run.scores.size(); ++k)
      if (row.low <= run.scores[k] && run.scores[k] < row.high) members.push_back(k);
    BlockFigures& f = row.figures;
    f.members = static_cast<std::int32_t>(members.size());
    if (!members.empty()) {
      float n = static_cast<float>(members.size());
      float score_sum = 0.0f, deviation_sum = 0.0f, squares = 0.0f;
      for (std::size_t k : members) {
        score_sum += run.scores[k];
        deviation_sum += run.deviations[k];
      }
      f.mean_score = score_sum / n;
      f.mean_deviation = deviation_sum / n;
      for (std::size_t k : members) {
        float difference = run.scores[k] - f.mean_score;
        squares += difference * difference;
      }
      f.score_sd = std::sqrt(squares / n);
      f.low_deviation = deviation_value(row.low, run.summary.mean, run.summary.sd);
      f.high_deviation = deviation_value(row.high, run.summary.mean, run.summary.sd);
    }
    rows.push_back(row);
    p1 = p2;
  }
  return rows;
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same_rows(const std::vector<BlockRow>& got, const std::vector<BlockRow>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const BlockFigures &g = got[i].figures, &w = want[i].figures;
    EXPECT_EQ(got[i].number, want[i].number);
    EXPECT_TRUE(same_bits(got[i].low, want[i].low) && same_bits(got[i].high, want[i].high)) << "block " << i + 1;
    EXPECT_EQ(g.members, w.members) << "block " << i + 1;
    EXPECT_TRUE(same_bits(g.mean_score, w.mean_score) && same_bits(g.score_sd, w.score_sd) &&
                same_bits(g.mean_deviation, w.mean_deviation) && same_bits(g.low_deviation, w.low_deviation) &&
                same_bits(g.high_deviation, w.high_deviation))
        << "block " << i + 1;
  }
}

TEST(BlockTable, BoundsMembershipAndTheWidenedLastBlock) {
  ClassData run = with_scores({10.0f, 100.0f, 120.0f, 9.99f, 0.0f, 55.5f}, 0.0f, 100.0f, 10);
  auto rows = rows_of(run);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[9].high, 100.0f * 1.001f);
  EXPECT_EQ(rows[0].figures.members, 2);  // 0 and 9.99
  EXPECT_EQ(rows[1].figures.members, 1);  // 10 starts block 2
  EXPECT_EQ(rows[5].figures.members, 1);  // 55.5
  EXPECT_EQ(rows[9].figures.members, 1);  // 100 is inside 100.1; 120 is in no block
  EXPECT_EQ(rows[3].figures.members, 0);
  EXPECT_EQ(rows[3].figures.mean_score, 0.0f);
  EXPECT_EQ(rows[3].figures.low_deviation, 0.0f);
  // D1 and D2 are the deviation values of the real bounds.
  EXPECT_EQ(rows[1].figures.low_deviation, deviation_value(rows[1].low, run.summary.mean, run.summary.sd));
  EXPECT_EQ(rows[9].figures.high_deviation, deviation_value(rows[9].high, run.summary.mean, run.summary.sd));
  // Few heads: a star each, on the console and in the report.
  EXPECT_EQ(rows[0].report_stars, 2);
  EXPECT_EQ(rows[0].console_stars, 2);
  EXPECT_EQ(rows[3].report_stars, 0);
  expect_same_rows(rows, reference_rows(run));
}

TEST(BlockTable, OrderedSearchMatchesTheFullScan) {
  std::mt19937 random(12345);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Range {
    float low, high;
    std::int32_t blocks;
  };
  const Range ranges[] = {{0, 100, 10},  {0, 100, 7},     {0, 150, 3},    {-20, 120, 33},  {100, 0, 10},
                          {0, -0.0f, 10}, {50, 50, 5},    {0, 1e-30f, 4}, {0, inf, 10},    {-inf, 100, 10},
                          {0, nan, 10},   {0.1f, 99.7f, 997}, {0, 100, 100000},
                          // Up to as many blocks as scores; widths lost in the sums of the bounds.
                          {0.1f, 99.7f, 499}, {-7.5f, 129.9f, 500}, {120, 120.00001f, 300}, {-1e-3f, 1e-3f, 64},
                          // The widening lowers a negative last upper bound below the last lower bound.
                          {-5, -4.99f, 40}};
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<float> scores;
    std::uniform_real_distribution<float> spread(-10.0f, 130.0f);
    for (int k = 0; k < 500; ++k) {
      float x = spread(random);
      if (k % 3 == 0) x = std::round(x);          // many ties and scores on bounds
      if (k % 7 == 0) x = std::round(x / 10) * 10;  // exactly on block bounds
      scores.push_back(x);
    }
    if (trial == 1) scores.insert(scores.end(), {nan, inf, -inf, -0.0f, 0.0f});
    // Below the last lower bound, above the reversed last upper bound.
    if (trial == 2) scores.insert(scores.end(), {-4.9925f, -4.9951f, -4.9999f, -5.0f, -4.99f});
    for (const Range& r : ranges) {
      ClassData run = with_scores(scores, r.low, r.high, r.blocks);
      SCOPED_TRACE(testing::Message() << "trial " << trial << " range " << r.low << " " << r.high << " / "
                                      << r.blocks);
      if (r.blocks > 1000 && trial > 0) continue;  // one trial of many blocks is enough
      expect_same_rows(rows_of(run), reference_rows(run));
    }
  }
}

TEST(BlockTable, TheLargestBlockFillsTheLongestBarAndTheRestFollowItsScale) {
  // 60 scores in block 1, 45 in block 2, 1 in block 3: 20 / 60 and 30 / 60 stars per head.
  std::vector<float> scores(60, 5.0f);
  scores.insert(scores.end(), 45, 15.0f);
  scores.push_back(25.0f);
  ClassData run = with_scores(scores, 0.0f, 30.0f, 3);
  BlockTable table(run.scores, run.summary, run.range);
  EXPECT_EQ(table.largest(), 60);
  EXPECT_EQ(table.report_star_scale(), 20.0f / 60.0f);
  EXPECT_EQ(table.console_star_scale(), 0.5f);
  auto rows = rows_of(run);
  ASSERT_EQ(rows.size(), 3u);
  const int report_stars[] = {kReportMostStars, 15, 0};
  const int console_stars[] = {kConsoleMostStars, 22, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].report_stars, report_stars[i]) << "block " << i + 1;
    EXPECT_EQ(rows[i].console_stars, console_stars[i]) << "block " << i + 1;
  }
  // No block with members: the scales stay at one star a head.
  ClassData empty = with_scores({}, 0.0f, 30.0f, 3);
  BlockTable empty_table(empty.scores, empty.summary, empty.range);
  EXPECT_EQ(empty_table.largest(), 0);
  EXPECT_EQ(empty_table.report_star_scale(), 1.0f);
}

}  // namespace
}  // namespace sd
