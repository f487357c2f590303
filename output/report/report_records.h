// The report file of one data file, its records in order: the heading, the
// counts, the summary, the block table with its legend, and the histogram.
#pragma once

#include <span>
#include <string_view>

#include "stats/block_table.h"
#include "stats/summary.h"
#include "layout/record_writer.h"

namespace sd {

struct ReportContent {
  std::string_view report_name;  // as the report's heading gives it
  std::int32_t examinees = 0;
  std::int32_t rejected = 0;
  std::span<const float> scores;
  const Summary& summary;
  const BlockTable& table;
};

// The whole report, for a run that asks nothing. The dialogue writes the same
// records in the same order, with its questions and the console between them.
void write_report(RecordSink& report, const ReportContent& content);

}  // namespace sd
