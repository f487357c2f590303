#include "app/option_files.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/workbook_content.h"
#include "app/write_failure.h"
#include "encoding/cp932.h"
#include "output/page/chart_page.h"
#include "output/tables/band_labels.h"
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
  if (system.write_all(file.handle, bytes.data(), bytes.size(), error) && finish_replacement(system, file, error))
    return std::nullopt;
  abandon_replacement(system, file);
  return writing_failure(option.what, error);
}

std::string summary_table_bytes(const RunContext& run, const RunRecord& record) {
  std::vector<std::string> headings = run.bands.labels;
  if (!run.line.band_names.empty()) headings = named_band_headings(run.bands.names, run.bands.labels);
  // The range and blocks chosen from the scores have columns of their own
  // where they differ between the files (given ones are the same for all).
  bool ranges_differ = false;
  for (const ClassFigures& row : record.rows)
    if (run.line.auto_blocks && row.range && record.rows.front().range && !(*row.range == *record.rows.front().range))
      ranges_differ = true;
  const ComparisonColumns columns{run.several_subjects(), run.line.range_answer.has_value(), ranges_differ};
  return comparison_table(record.rows, headings, columns);
}

std::string chart_page_bytes(const RunContext& run, RunRecord& record) {
  ChartPageContent content;
  if (run.line.title) content.title = sys::unicode_name(sys::SystemName{*run.line.title});
  content.classes = std::move(record.charts);
  // The overview pools the classes of one score column.
  if (run.plan.data.size() > 1 && !run.several_subjects()) content.all = record.pooled[0];
  for (const BandCut& cut : run.line.bands) content.cuts.push_back({cut.value, cut.label});
  content.band_labels = run.bands.page_labels;
  // Named bands are headed as in the comparison table.
  if (!run.line.band_names.empty()) {
    std::vector<std::string> names;
    for (const std::string& name : run.line.band_names) names.push_back(sys::unicode_name(sys::SystemName{name}));
    content.band_labels = named_band_headings(names, run.bands.page_labels);
  }
  return chart_page(content);
}

// The workbook is written by its library under the temporary name.
std::optional<WriteFailure> write_workbook_file(const RunContext& run, RunRecord& record, const PlannedOption& option,
                                                const std::string& table_bytes) {
  WorkbookContent content;
  content.overview = overview_sheet(table_bytes, record.row_names, run.several_subjects());
  content.classes = std::move(record.sheets);
  ReplacementFile file;
  sys::Error error;
  if (!begin_replacement(run.system, option.file.facts.target, file, error)) return begin_failure(option, error);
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
  bool wants_table = false;
  for (const PlannedOption& option : run.plan.options)
    wants_table = wants_table || option.option == "--summary" || option.option == "--xlsx";
  const std::string table = wants_table ? summary_table_bytes(run, record) : std::string();
  for (const PlannedOption& option : run.plan.options) {
    std::optional<WriteFailure> failed;
    if (option.option == "--summary") failed = write_whole_file(run.system, option, table);
    if (option.option == "--html") failed = write_whole_file(run.system, option, chart_page_bytes(run, record));
    if (option.option == "--xlsx") failed = write_workbook_file(run, record, option, table);
    if (failed) {
      report_write_failure(run.system, option.file.shown, *failed);
      all_written = false;
    }
  }
  return all_written;
}

}  // namespace sd
