// The histogram of rounded scores in the report file.
#pragma once

#include "stats/score_histogram.h"

namespace sd {

void write_histogram(const ScoreHistogram& histogram);

}  // namespace sd
