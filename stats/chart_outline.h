// What a chart shows of a block table: a bar per block, or, with more blocks
// than can be told apart, the blocks gathered into the columns of an outline,
// with memory bounded whatever the number of blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "stats/block_table.h"

namespace sd {

// Up to this many blocks each has its own bar.
inline constexpr std::int32_t kMostBars = 100;
// Above it, the blocks are gathered into this many columns of the outline.
inline constexpr std::int32_t kOutlineColumns = 200;

struct ChartBar {
  float low = 0.0f;   // P1 of the bar's (first) block
  float high = 0.0f;  // P2 of the bar's (last) block
  std::int32_t members = 0;  // N; for a column of the outline, the largest N of its blocks
};

struct BlockChart {
  std::int32_t blocks = 0;   // of the report's table
  bool outline = false;      // bars are columns of the outline
  std::vector<ChartBar> bars;
};

BlockChart block_chart(const BlockTable& table);

}  // namespace sd
