#pragma once

#include <cstdint>
#include <vector>

#include "stats/working_values.h"

namespace sd {

struct ScoreTally {
  std::int32_t score;
  std::int32_t count;
};

// x + 0.505 truncated toward zero.
std::int32_t rounded_score(float score);
// 60 x 0.9 / largest tally, rounded once to single precision.
float histogram_scale(std::int32_t largest_tally);
// The rounded scores from 0 to the top's rounded score that occur, highest first.
std::vector<ScoreTally> tally_scores(const WorkingValues& run);

// The histogram of rounded scores in the report.
void write_score_histogram(const WorkingValues& run);

}  // namespace sd
