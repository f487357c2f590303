#include "stats/grade_bands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sd {

std::int32_t band_of(float score, std::span<const float> cuts) {
  if (std::isnan(score)) return kNoBand;
  // The cuts at or below the score: a score on a cut is in the band it opens.
  return static_cast<std::int32_t>(std::upper_bound(cuts.begin(), cuts.end(), score) - cuts.begin());
}

std::vector<std::int32_t> band_counts(std::span<const float> scores, std::span<const float> cuts) {
  std::vector<std::int32_t> counts(cuts.size() + 1, 0);
  for (float x : scores) {
    const std::int32_t band = band_of(x, cuts);
    if (band != kNoBand) ++counts[static_cast<std::size_t>(band)];
  }
  return counts;
}

}  // namespace sd
