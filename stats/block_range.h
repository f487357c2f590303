// The score range the block table covers and its division into blocks.
#pragma once

#include <cstdint>

namespace sd {

struct BlockRange {
  float low = 0.0f;
  float high = 0.0f;
  std::int32_t blocks = 0;
  float width = 0.0f;  // of each block
};

// The first of 50, 100, ..., 400 at or above the top score; 500 above 400.
float proposed_range_high(float top);

// The range from low to high in `blocks` blocks of equal width, computed in
// single precision.
BlockRange divide_range(float low, float high, std::int32_t blocks);

}  // namespace sd
