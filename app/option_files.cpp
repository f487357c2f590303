#include "app/option_files.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/file_bytes.h"
#include "app/workbook_content.h"
#include "app/write_failure.h"
#include "encoding/cp932.h"
#include "output/page/chart_page.h"
#include "output/tables/comparison_table.h"
#include "output/workbook/workbook_check.h"
#include "platform/private_folder.h"
#include "platform/replacement_file.h"

namespace sd {

namespace {

// The workbook's name inside its private folder.
constexpr std::string_view kWrittenWorkbook = "workbook.xlsx";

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

// Why the library could not write the workbook, in the program's words.
std::string library_reason(WorkbookFailure failure) {
  switch (failure) {
    case WorkbookFailure::memory: return std::string("メモリが足りません"_sj);
    case WorkbookFailure::files: return std::string("作業用のファイルを作れないか、書き込めません"_sj);
    case WorkbookFailure::parts: break;
  }
  return std::string("ワークブックの部品を作れません"_sj);
}

// What the written workbook's reading back found.
std::string fault_reason(const WorkbookFault& fault) {
  const std::string part = " (" + fault.part + ")";
  switch (fault.kind) {
    case WorkbookFault::Kind::none: break;
    case WorkbookFault::Kind::no_directory: return std::string("書き出したファイルが zip ファイルとして読めません"_sj);
    case WorkbookFault::Kind::missing_part: return std::string("書き出したファイルに部品が欠けています"_sj) + part;
    case WorkbookFault::Kind::damaged_part: return std::string("書き出したファイルの部品が壊れています"_sj) + part;
    case WorkbookFault::Kind::malformed_part: return std::string("書き出したファイルの部品が XML として正しくありません"_sj) + part;
  }
  return {};
}

// Reads the written workbook back whole: a refusal, or what it found wrong.
std::optional<WriteFailure> read_back(sys::System& system, const PlannedOption& option, const std::string& written,
                                      const std::vector<std::string>& parts) {
  sys::Handle handle = -1;
  sys::Error error;
  if (!system.open_system_name(sys::SystemName{written}, sys::Access::read, false, handle, error))
    return writing_failure(option.what, error);
  std::uint64_t size = 0;
  WorkbookFault fault;
  std::optional<sys::Error> refusal;
  if (system.file_size(handle, size, error)) {
    FileBytes bytes(system, handle, size);
    fault = check_workbook(bytes, parts);
    refusal = bytes.refusal();
  } else {
    refusal = error;
  }
  sys::Error ignored;
  system.close_file(handle, ignored);
  if (refusal) return writing_failure(option.what, *refusal);
  if (fault.kind != WorkbookFault::Kind::none) return writing_failure(option.what, fault_reason(fault));
  return std::nullopt;
}

// The library's own messages held off the console while it works, and let
// through again however its work ends.
class HeldLibraryMessages {
 public:
  explicit HeldLibraryMessages(sys::System& system) : system_(system) { system_.hold_library_messages(true); }
  HeldLibraryMessages(const HeldLibraryMessages&) = delete;
  HeldLibraryMessages& operator=(const HeldLibraryMessages&) = delete;
  ~HeldLibraryMessages() { system_.hold_library_messages(false); }

 private:
  sys::System& system_;
};

// The private folder, with the workbook written in it, removed when an
// exception (memory that runs out) leaves the writer.
class FolderRemovedOnUnwind {
 public:
  FolderRemovedOnUnwind(sys::System& system, const std::string& folder, const std::string& inside)
      : system_(system), folder_(folder), inside_(inside), exceptions_(std::uncaught_exceptions()) {}
  FolderRemovedOnUnwind(const FolderRemovedOnUnwind&) = delete;
  FolderRemovedOnUnwind& operator=(const FolderRemovedOnUnwind&) = delete;
  ~FolderRemovedOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) remove_private_folder(system_, folder_, inside_);
  }

 private:
  sys::System& system_;
  const std::string& folder_;
  const std::string& inside_;
  int exceptions_;
};

// The library writes the workbook by name, and opens it again by name: it is
// given a name inside a folder of the program's own that only this user can
// enter, with its own temporary files. The finished workbook is read back
// whole, then takes the target's permissions and is put on the disk and
// renamed over the target, as every other file; on any failure the target is
// left as it was and the folder is removed.
std::optional<WriteFailure> write_workbook_file(const RunContext& run, RunRecord& record, const PlannedOption& option,
                                                ComparisonTable table) {
  WorkbookContent content;
  content.overview = overview_sheet(std::move(table), run.several_subjects());
  content.classes = std::move(record.sheets);
  const std::string& target = option.file.facts.target;
  std::string folder;
  sys::Error error;
  if (!make_private_folder(run.system, target, folder, error)) return begin_failure(option, error);
  const std::string written = sys::name_in_folder(folder, kWrittenWorkbook);
  watch_temporary_name(written);
  const FolderRemovedOnUnwind unfinished(run.system, folder, written);
  std::vector<std::string> parts;
  WorkbookFailure failure = WorkbookFailure::parts;
  bool made = false;
  {
    const HeldLibraryMessages held(run.system);
    made = write_workbook(content, written, folder, parts, failure);
  }
  std::optional<WriteFailure> failed;
  if (!made) failed = writing_failure(option.what, library_reason(failure));
  if (!failed) failed = read_back(run.system, option, written, parts);
  ReplacementFile file{target, written, -1};
  if (!failed && !run.system.open_system_name(sys::SystemName{written}, sys::Access::write, false, file.handle, error))
    failed = writing_failure(option.what, error);
  if (!failed && !run.system.take_over_permissions(target, file.handle, error)) {
    abandon_replacement(run.system, file);
    failed = begin_failure(option, error);
  }
  if (!failed && !finish_replacement(run.system, file, error)) failed = writing_failure(option.what, error);
  // The written file has its final name unless something failed.
  remove_private_folder(run.system, folder, failed ? written : std::string());
  return failed;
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
