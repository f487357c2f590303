// The year's overview: a box plot for each class on one shared score axis.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stats/quartiles.h"
#include "stats/summary.h"

namespace sd {

struct BoxPlotRow {
  std::string name;  // UTF-8, escaped when drawn
  Summary summary;   // whiskers at the lowest and highest score, the mean as a mark
  std::optional<Quartiles> quartiles;  // the box and the median; none: no box is drawn
};

// The <svg> element: one row for each class, in order.
std::string box_plot_svg(const std::vector<BoxPlotRow>& rows);

}  // namespace sd
