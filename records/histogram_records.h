// The histogram of rounded scores in the report file.
#pragma once

#include "stats/score_histogram.h"
#include "textio/record_writer.h"

namespace sd {

void write_histogram(RecordSink& report, const ScoreHistogram& histogram);

}  // namespace sd
