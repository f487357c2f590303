#pragma once

#include <cstddef>
#include <cstdint>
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

// The block table and legend in the report, the mini map and advice on the console.
void write_block_table(const WorkingValues& run);

}  // namespace sd
