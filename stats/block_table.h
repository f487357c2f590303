#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "stats/working_values.h"

namespace sd {

struct BlockFigures {
  std::int32_t n = 0;
  float p_ave = 0.0f;
  float std = 0.0f;
  float d1 = 0.0f;
  float d2 = 0.0f;
  float d_ave = 0.0f;
};

// The figures of one block from its members' slots, in slot order, and its bounds.
BlockFigures block_figures(const WorkingValues& run, const std::vector<std::size_t>& member_slots, float p1,
                           float p2);

struct BlockRow {
  std::int32_t b = 0;
  float p1 = 0.0f;
  float p2 = 0.0f;  // after the widening of the last block
  BlockFigures figures;
};

// The scores ordered by value (NaN scores, which no block holds, left out), so
// that the members of a block, p1 <= x < p2, are one run of this order.
struct OrderedScores {
  std::vector<std::size_t> slots;  // slot indices by value
  std::vector<float> values;       // the values in the same order

  explicit OrderedScores(const WorkingValues& run);
  // The positions [first, last) of the scores x with p1 <= x < p2.
  std::pair<std::size_t, std::size_t> members(float p1, float p2) const;
};

// Visits blocks 1 to `blocks` in order with their bounds and figures.
void for_each_block(const WorkingValues& run, const OrderedScores& ordered,
                    const std::function<void(const BlockRow&)>& visit);

// The block table and legend in the report, the mini map and advice on the console.
void write_block_table(const WorkingValues& run);

}  // namespace sd
