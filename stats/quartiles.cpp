#include "stats/quartiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sd {

namespace {

// Rising order with -0 before +0, so that the same scores give the same
// digits whatever order they came in.
bool rises(float a, float b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); }

// h = (n - 1) quarters / 4, taken apart in whole numbers: its whole part and
// its fraction (0, 1/4, 1/2 or 3/4) are exact, and no real becomes an index.
double quantile(const std::vector<float>& sorted, std::size_t quarters) {
  const std::size_t h_in_quarters = (sorted.size() - 1) * quarters;
  const std::size_t k = h_in_quarters / 4;
  const std::size_t rest = h_in_quarters % 4;
  if (rest == 0) return sorted[k];
  const double fraction = static_cast<double>(rest) / 4.0;
  const double low = sorted[k];
  const double high = sorted[k + 1];
  return low + fraction * (high - low);
}

}  // namespace

std::optional<Quartiles> quartiles(std::span<const float> scores) {
  std::vector<float> sorted;
  sorted.reserve(scores.size());
  for (float score : scores)
    if (!std::isnan(score)) sorted.push_back(score);
  if (sorted.empty()) return std::nullopt;
  std::sort(sorted.begin(), sorted.end(), rises);
  return Quartiles{quantile(sorted, 1), quantile(sorted, 2), quantile(sorted, 3)};
}

}  // namespace sd
