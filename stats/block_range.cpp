#include "stats/block_range.h"

namespace sd {

float proposed_range_high(float top) {
  for (float high = 50.0f; high <= 400.0f; high += 50.0f)
    if (high >= top) return high;
  return 500.0f;  // also for a NaN top, which no comparison accepts
}

BlockRange divide_range(float low, float high, std::int32_t blocks) {
  return {low, high, blocks, (high - low) / static_cast<float>(blocks)};
}

}  // namespace sd
