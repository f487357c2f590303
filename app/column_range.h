// The range and blocks of a score column's report, read by the dialogue's
// answer rules: as given on the command line, or as chosen from the scores
// (--blocks auto), or the dialogue's proposal.
#pragma once

#include <span>

#include "app/command_line.h"
#include "stats/block_range.h"
#include "stats/summary.h"

namespace sd {

BlockRange column_range(const CommandLine& line, std::span<const float> scores, const Summary& summary);

}  // namespace sd
