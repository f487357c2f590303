// The summary's four lines on the console and in the report file.
#pragma once

#include "stats/summary.h"
#include "layout/record_writer.h"

namespace sd {

void show_summary(const Summary& summary);
void write_summary(RecordSink& report, const Summary& summary);

}  // namespace sd
