#include "stats/ranks.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sd {

std::vector<std::int32_t> ranks(std::span<const float> scores) {
  std::vector<float> highest_first;
  highest_first.reserve(scores.size());
  for (float x : scores)
    if (!std::isnan(x)) highest_first.push_back(x);
  std::sort(highest_first.begin(), highest_first.end(), std::greater<>());
  std::vector<std::int32_t> result;
  result.reserve(scores.size());
  for (float x : scores) {
    if (std::isnan(x)) {
      result.push_back(kNoRank);
      continue;
    }
    // The scores above x stand before the first one that is not above it.
    const auto above = std::lower_bound(highest_first.begin(), highest_first.end(), x, std::greater<>());
    result.push_back(static_cast<std::int32_t>(above - highest_first.begin()) + 1);
  }
  return result;
}

}  // namespace sd
