/*
 * Writes one report file's records in a fixed order: the heading, the counts, the summary, the
 * block table with its legend, then the histogram, all to the one sink.
 */
#include "output/report/report_records.h"

#include "output/report/block_records.h"
#include "output/report/histogram_records.h"
#include "output/report/opening_records.h"
#include "output/report/summary_records.h"
#include "stats/score_histogram.h"

namespace sd {

void write_report(RecordSink& report, const ReportContent& content) {
  write_report_heading(report, content.report_name);
  write_examinee_count(report, content.examinees);
  // A run with no rejected lines writes no rejected record at all, rather than a count of zero.
  if (content.rejected > 0) write_rejected_count(report, content.rejected);
  write_summary(report, content.summary);
  write_block_table_heading(report, content.table.range().blocks);
  // One writer serves every row of the table, so any state it carries spans all the rows of this
  // report.
  BlockRowRecords records;
  BlockTable::Walk walk = content.table.walk();
  BlockRow row;
  while (walk.next(row)) records.write(report, row);
  write_block_legend(report);
  // The histogram is rebuilt here from the raw scores and the summary, after the legend.
  write_histogram(report, score_histogram(content.scores, content.summary));
}

}  // namespace sd
