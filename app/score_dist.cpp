// The interactive run: the order in which the questions, the statistics and
// their records follow one another, from the banner to the closing prompt.
#include "app/score_dist.h"

#include <vector>

#include "dialogue/endings.h"
#include "dialogue/file_names.h"
#include "dialogue/range_questions.h"
#include "input/load_scores.h"
#include "output/report/block_records.h"
#include "output/report/histogram_records.h"
#include "output/report/opening_records.h"
#include "output/report/statements.h"
#include "output/report/summary_records.h"
#include "stats/block_table.h"
#include "stats/score_histogram.h"
#include "stats/scores.h"
#include "stats/summary.h"
#include "layout/record_sinks.h"
#include "layout/units.h"

namespace sd {

namespace {

void load_and_count(RecordSink& report, LoadedScores& loaded) {
  if (!load_scores(unit_input(data_unit), loaded)) stop_for_too_many_scores();
  // A read that the system refused is no end of the data.
  fail_on_refused_read(data_unit, statement::read_data);
  close_unit(data_unit);
  show_examinee_count(loaded.count);
  write_examinee_count(report, loaded.count);
  if (loaded.rejected > 0) {
    show_rejected_count(loaded.rejected);
    write_rejected_count(report, loaded.rejected);
  }
}

// The report's table and the console's mini map, row by row.
void tabulate_blocks(RecordSink& report, const BlockTable& table) {
  write_block_table_heading(report, table.range().blocks);
  show_mini_map_heading(table.console_star_scale());
  BlockRowRecords records;
  BlockTable::Walk walk = table.walk();
  BlockRow row;
  while (walk.next(row)) {
    records.write(report, row);
    records.show(row);
  }
  show_block_advice();
  write_block_legend(report);
}

}  // namespace

void make_distribution() {
  show_banner();
  const FileNames names = ask_file_names();
  open_existing(data_unit, names.data_file, statement::open_data);
  open_for_writing(report_unit, names.report_file, statement::open_report);
  show_report_name(names.report_file);
  UnitSink report(report_unit);
  write_report_heading(report, names.report_file);

  LoadedScores loaded;
  load_and_count(report, loaded);
  const std::span<const float> scores = loaded.scores();
  const Summary summary = summarize(scores);
  show_summary(summary);
  write_summary(report, summary);

  const BlockRange range = ask_block_range(summary.top);
  tabulate_blocks(report, BlockTable(scores, summary, range));
  write_histogram(report, score_histogram(scores, summary));
  // The report goes out and is closed before the console says it is saved, so
  // that a refused write can never follow that message and no other program
  // finds it held open while the program waits for Return.
  close_unit(report_unit, statement::report_write_out);
  say_saved_and_wait(names.report_file);
}

}  // namespace sd
