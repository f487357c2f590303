#pragma once

#include "stats/working_values.h"

namespace sd {

// Reads the data file into xp, counts the rejected lines, closes the data
// file and reports the counts on the console and in the report.
void load_scores(WorkingValues& run);

}  // namespace sd
