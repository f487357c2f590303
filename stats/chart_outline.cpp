/*
 * Turns a block table into chart bars. Up to kMostBars blocks, each block becomes one bar. With
 * more blocks, consecutive blocks share an outline column whose span covers them and whose height
 * is their largest head count.
 */
#include "stats/chart_outline.h"

#include <algorithm>

namespace sd {

BlockChart block_chart(const BlockTable& table) {
  BlockChart chart;
  chart.blocks = table.range().blocks;
  chart.outline = chart.blocks > kMostBars;
  BlockTable::Walk walk = table.walk();
  BlockRow row;
  if (!chart.outline) {
    while (walk.next(row)) chart.bars.push_back({row.low, row.high, row.figures.members});
    return chart;
  }
  // Block i falls into column i * columns / blocks: every column gets at least one block.
  const std::int64_t blocks = chart.blocks;
  while (walk.next(row)) {
    // With 250 blocks, blocks 1 and 2 map to column 0 and block 3 maps to column 1, since 2 * 200
    // / 250 = 1.
    const std::int64_t column = (std::int64_t{row.number} - 1) * kOutlineColumns / blocks;
    // Columns only increase with the block number, so a column past the last bar opens a new bar;
    // otherwise the block extends the last bar.
    if (static_cast<std::int64_t>(chart.bars.size()) <= column) {
      chart.bars.push_back({row.low, row.high, row.figures.members});
    } else {
      ChartBar& bar = chart.bars.back();
      bar.high = row.high;
      bar.members = std::max(bar.members, row.figures.members);
    }
  }
  return chart;
}

}  // namespace sd
