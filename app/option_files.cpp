#include "app/option_files.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/workbook_content.h"
#include "app/write_failure.h"
#include "encoding/cp932.h"
#include "output/page/chart_page.h"
#include "output/tables/comparison_table.h"
#include "platform/replacement_file.h"

namespace sd {

namespace {

// Why an option's file could not be begun: made, or written.
WriteFailure begin_failure(const PlannedOption& option, sys::Error error) {
  if (sys::kind_of(error) == sys::ErrorKind::permission) return creation_failure(option.what, error);
  return writing_failure(option.what, error);
}

// Writes `bytes` as the option's file, replacing it only once complete.
std::optional<WriteFailure> write_whole_file(sys::System& system, const PlannedOption& option,
                                             const std::string& bytes) {
  ReplacementFile file;
  sys::Error error;
  if (!begin_replacement(system, option.file.facts.target, file, error)) return begin_failure(option, error);
  const AbandonedOnUnwind unfinished(system, file);
  if (system.write_all(file.handle, bytes.data(), bytes.size(), error) && finish_replacement(system, file, error))
    return std::nullopt;
  abandon_replacement(system, file);
  return writing_failure(option.what, error);
}

// The comparison table: the written columns, then a row for all classes of
// each score column that has any.
ComparisonTable summary_table(const RunContext& run, const RunRecord& record) {
  std::vector<ComparisonRow> rows;
  for (const WrittenColumn& column : record.written)
    rows.push_back({column.data_name, column.report_name, column.subject, &column.figures});
  for (std::size_t subject = 0; subject < record.pools.size(); ++subject) {
    if (record.pools[subject].empty()) continue;
    rows.push_back({std::string(all_files_label()), {}, record.subjects[subject], &record.pooled[subject]});
  }
  // The range and blocks chosen from the scores have columns of their own
  // where they differ between the files (given ones are the same for all).
  bool ranges_differ = false;
  const ClassFigures& first = record.written.front().figures;
  for (const WrittenColumn& column : record.written)
    if (run.line.auto_blocks && column.figures.range && first.range && !(*column.figures.range == *first.range))
      ranges_differ = true;
  const ComparisonColumns columns{run.several_subjects(), run.line.range_answer.has_value(), ranges_differ};
  return comparison_table(rows, record.written.size(), run.bands.headings, columns);
}

std::string chart_page_bytes(const RunContext& run, RunRecord& record, const ComparisonTable& table) {
  ChartPageContent content;
  if (run.line.title) content.title = sys::unicode_name(sys::SystemName{*run.line.title});
  content.classes = std::move(record.charts);
  // The overview compares classes, or the score columns of one class.
  if (run.plan.data.size() > 1 || run.several_subjects()) {
    ChartOverview& overview = content.overview.emplace();
    overview.table = table.table;
    overview.class_rows = table.class_rows;
    overview.name_columns = run.several_subjects() ? 2 : 1;
    overview.first_band_column = table.first_band_column;
  }
  for (const BandCut& cut : run.line.bands) content.cuts.push_back({cut.value, cut.label});
  return chart_page(content);
}

// The workbook is written by its library under the temporary name.
std::optional<WriteFailure> write_workbook_file(const RunContext& run, RunRecord& record, const PlannedOption& option,
                                                ComparisonTable table) {
  WorkbookContent content;
  content.overview = overview_sheet(std::move(table), run.several_subjects());
  content.classes = std::move(record.sheets);
  ReplacementFile file;
  sys::Error error;
  if (!begin_replacement(run.system, option.file.facts.target, file, error)) return begin_failure(option, error);
  const AbandonedOnUnwind unfinished(run.system, file);
  std::string message;
  if (!write_workbook(content, file.temporary, message)) {
    abandon_replacement(run.system, file);
    return writing_failure(option.what, message);
  }
  if (!finish_replacement(run.system, file, error)) return writing_failure(option.what, error);
  return std::nullopt;
}

}  // namespace

bool write_option_files(const RunContext& run, RunRecord& record) {
  bool all_written = true;
  // The table is made once, for its file and the workbook's overview.
  const ComparisonTable table = summary_table(run, record);
  for (const PlannedOption& option : run.plan.options) {
    std::optional<WriteFailure> failed;
    // Memory that runs out gives up this file alone (its temporary file went
    // as the exception left its writer): the next one may need less.
    try {
      if (option.option == "--summary") failed = write_whole_file(run.system, option, comparison_table_bytes(table));
      if (option.option == "--html") failed = write_whole_file(run.system, option, chart_page_bytes(run, record, table));
      if (option.option == "--xlsx") failed = write_workbook_file(run, record, option, table);
    } catch (const std::bad_alloc&) {
      failed = writing_failure(option.what, out_of_memory_reason());
    }
    if (failed) {
      report_write_failure(run.system, option.file.shown, *failed);
      all_written = false;
    }
  }
  return all_written;
}

}  // namespace sd
