#pragma once

#include "stats/working_values.h"

namespace sd {

// (score - mean) x 10 / sd + 50, each operation in single precision.
float deviation_value(float score, float mean, float sd);

// Highest, lowest, mean, sample standard deviation and the deviation values.
void compute_summary(WorkingValues& run);
// compute_summary, then the four lines on the console and in the report.
void summarize(WorkingValues& run);

}  // namespace sd
