// What the charts of the page share: a score axis mapped onto the drawing,
// round tick values, and numbers written as SVG coordinates.
#pragma once

#include <string>
#include <vector>

namespace sd {

// Scores from `low` to `high` drawn from x = `left` to x = `right`.
struct ScoreAxis {
  double low = 0.0;
  double high = 1.0;
  double left = 0.0;
  double right = 1.0;

  double x(double score) const;
  bool holds(double score) const;  // a finite score within low to high
};

// True when low to high can be drawn: both finite, high above low, and the
// width finite too.
bool drawable_range(double low, double high);

// A coordinate or length for SVG: one decimal, kept within +-1e6, 0 for a NaN.
std::string svg_number(double value);

// Round values (1, 2 or 5 times a power of ten apart) from low to high, at
// most about `most` of them; none when the range is not drawable.
std::vector<double> round_ticks(double low, double high, int most);

// The label of a round tick: as many decimals as the step between ticks needs.
std::string round_tick_label(double value, double step);

}  // namespace sd
