/*
 * Maps scores to SVG x coordinates and formats the numbers the charts write. ScoreAxis scales
 * linearly between its ends, and drawable_range guards that scaling against empty or non-finite
 * ranges. round_ticks and round_tick_label choose steps of 1, 2 or 5 times a power of ten and the
 * digits for them.
 */
#include "output/page/chart_axis.h"

#include <algorithm>
#include <cmath>

#include "layout/table_digits.h"

namespace sd {

namespace {

constexpr double kFarthestCoordinate = 1e6;
constexpr int kMostTickDecimals = 6;

}  // namespace

// Needs high > low, as drawable_range checks; otherwise the division gives an infinite or NaN x.
double ScoreAxis::x(double score) const { return left + (score - low) / (high - low) * (right - left); }

bool ScoreAxis::holds(double score) const { return std::isfinite(score) && score >= low && score <= high; }

bool drawable_range(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && high > low && std::isfinite(high - low);
}

std::string svg_number(double value) {
  if (std::isnan(value)) value = 0.0;
  // NaN becomes 0 and far values are clamped to ±1e6, so the markup holds a finite number with one
  // decimal.
  value = std::clamp(value, -kFarthestCoordinate, kFarthestCoordinate);
  std::string digits = fixed_digits(value, 1);
  if (digits == "-0.0") digits = "0.0";
  return digits;
}

std::vector<double> round_ticks(double low, double high, int most) {
  std::vector<double> ticks;
  if (!drawable_range(low, high) || most < 1) return ticks;
  const double rough = (high - low) / most;
  // For 0 to 100 with most 10, rough is 10, so step starts at 10 and factor 1 keeps it.
  double step = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (step * factor >= rough) {
      step *= factor;
      break;
    }
  }
  if (!(step > 0.0) || !std::isfinite(step)) return ticks;
  const double first = std::ceil(low / step);
  // The count is bounded by `most` and a little more, whatever the range.
  for (int i = 0; i <= 2 * most + 2; ++i) {
    const double value = (first + i) * step;
    if (value > high + step * 1e-9) break;
    ticks.push_back(value == 0.0 ? 0.0 : value);
  }
  return ticks;
}

std::string round_tick_label(double value, double step) {
  int decimals = 0;
  if (step > 0.0 && std::isfinite(step)) {
    while (decimals < kMostTickDecimals && step * std::pow(10.0, decimals) < 0.999) ++decimals;
  }
  std::string digits = fixed_digits(value, decimals);
  // Drops the minus from a label such as "-0.0".
  if (digits.starts_with("-") && digits.find_first_not_of("-0.") == std::string::npos) digits.erase(0, 1);
  return digits;
}

}  // namespace sd
