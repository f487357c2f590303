// One class's block distribution as an SVG bar chart: a bar per block over
// its bounds with its head count on it, the mean and the band of one standard
// deviation around it, a deviation-value axis under the score axis, and the
// grade band cuts. With more blocks than can be told apart, the outline of
// the distribution (stats/chart_outline.h) instead of bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/chart_outline.h"
#include "stats/summary.h"

namespace sd {

// A cut point of the grade bands, with the label the page shows for it.
struct ChartCut {
  float value = 0.0f;
  std::string label;
};

// The <svg> element. `summary` gives the mean and the standard deviation.
std::string block_chart_svg(const BlockChart& chart, const Summary& summary, const std::vector<ChartCut>& cuts);

}  // namespace sd
