// One class's block distribution as an SVG bar chart: a bar per block over
// its bounds with its head count on it, the mean and the band of one standard
// deviation around it, a deviation-value axis under the score axis, and the
// grade band cuts. With more blocks than can be told apart, the outline of
// the distribution instead of bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/block_table.h"
#include "stats/summary.h"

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

// What the chart shows of a block table, with memory bounded whatever the
// number of blocks.
struct BlockChart {
  std::int32_t blocks = 0;   // of the report's table
  bool outline = false;      // bars are columns of the outline
  std::vector<ChartBar> bars;
};

BlockChart block_chart(const BlockTable& table);

// A cut point of the grade bands, with the label the page shows for it.
struct ChartCut {
  float value = 0.0f;
  std::string label;
};

// The <svg> element. `summary` gives the mean and the standard deviation.
std::string block_chart_svg(const BlockChart& chart, const Summary& summary, const std::vector<ChartCut>& cuts);

}  // namespace sd
