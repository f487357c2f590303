// Block membership and figures: the ordered search gives exactly what a full
// scan of every score per block gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "stats/block_table.h"
#include "stats/summary.h"

namespace sd {
namespace {

WorkingValues with_scores(const std::vector<float>& scores, float low, float high, std::int32_t blocks) {
  WorkingValues run;
  for (std::size_t k = 0; k < scores.size(); ++k) run.xp[k] = scores[k];
  run.summary.count = static_cast<std::int32_t>(scores.size());
  compute_summary(run);
  run.range_low = low;
  run.range_high = high;
  run.blocks = blocks;
  run.width = (high - low) / static_cast<float>(blocks);
  return run;
}

std::vector<BlockRow> rows_of(const WorkingValues& run) {
  std::vector<BlockRow> rows;
  OrderedScores ordered(run);
  for_each_block(run, ordered, [&](const BlockRow& row) { rows.push_back(row); });
  return rows;
}

// The plain reading: every score tested against every block, in slot order.
std::vector<BlockRow> reference_rows(const WorkingValues& run) {
  std::vector<BlockRow> rows;
  float p1 = run.range_low;
  for (std::int32_t b = 1; b <= run.blocks; ++b) {
    float p2 = p1 + run.width;
    BlockRow row;
    row.b = b;
    row.p1 = p1;
    row.p2 = b == run.blocks ? p2 * 1.001f : p2;
    std::vector<std::size_t> members;
    for (std::size_t k = 0; k < static_cast<std::size_t>(run.summary.count); ++k)
      if (row.p1 <= run.xp[k] && run.xp[k] < row.p2) members.push_back(k);
    row.figures = block_figures(run, members, row.p1, row.p2);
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
    EXPECT_TRUE(same_bits(got[i].p1, want[i].p1) && same_bits(got[i].p2, want[i].p2)) << "block " << i + 1;
    EXPECT_EQ(g.n, w.n) << "block " << i + 1;
    EXPECT_TRUE(same_bits(g.p_ave, w.p_ave) && same_bits(g.std, w.std) && same_bits(g.d_ave, w.d_ave) &&
                same_bits(g.d1, w.d1) && same_bits(g.d2, w.d2))
        << "block " << i + 1;
  }
}

TEST(BlockTable, BoundsMembershipAndTheWidenedLastBlock) {
  WorkingValues run = with_scores({10.0f, 100.0f, 120.0f, 9.99f, 0.0f, 55.5f}, 0.0f, 100.0f, 10);
  auto rows = rows_of(run);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[9].p2, 100.0f * 1.001f);
  EXPECT_EQ(rows[0].figures.n, 2);  // 0 and 9.99
  EXPECT_EQ(rows[1].figures.n, 1);  // 10 starts block 2
  EXPECT_EQ(rows[5].figures.n, 1);  // 55.5
  EXPECT_EQ(rows[9].figures.n, 1);  // 100 is inside 100.1; 120 is in no block
  EXPECT_EQ(rows[3].figures.n, 0);
  EXPECT_EQ(rows[3].figures.p_ave, 0.0f);
  EXPECT_EQ(rows[3].figures.d1, 0.0f);
  // D1 and D2 are the deviation values of the real bounds.
  EXPECT_EQ(rows[1].figures.d1, deviation_value(rows[1].p1, run.summary.mean, run.summary.sd));
  EXPECT_EQ(rows[9].figures.d2, deviation_value(rows[9].p2, run.summary.mean, run.summary.sd));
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
                          {0, nan, 10},   {0.1f, 99.7f, 997}, {0, 100, 100000}};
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
    for (const Range& r : ranges) {
      WorkingValues run = with_scores(scores, r.low, r.high, r.blocks);
      SCOPED_TRACE(testing::Message() << "trial " << trial << " range " << r.low << " " << r.high << " / "
                                      << r.blocks);
      if (r.blocks > 1000 && trial > 0) continue;  // one trial of many blocks is enough
      expect_same_rows(rows_of(run), reference_rows(run));
    }
  }
}

}  // namespace
}  // namespace sd
