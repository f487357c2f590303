#pragma once

#include "stats/working_values.h"

namespace sd {

// The first of 50, 100, ..., 400 at or above the top score; 500 above 400.
float proposed_range_high(float top);

// Proposes the score range, asks for it and for the number of blocks, and
// sets range_low, range_high, blocks and width.
void ask_range_and_blocks(WorkingValues& run);

}  // namespace sd
