#include "app/command_run.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/column_files.h"
#include "app/command_line.h"
#include "app/console_lines.h"
#include "app/load_data.h"
#include "app/option_files.h"
#include "app/output_plan.h"
#include "app/plan_files.h"
#include "app/run_context.h"
#include "app/run_record.h"
#include "app/workbook_content.h"
#include "app/write_failure.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"
#include "layout/table_digits.h"
#include "output/page/block_chart.h"
#include "platform/replacement_file.h"
#include "stats/column_figures.h"
#include "stats/score_warnings.h"

namespace sd {

namespace {

constexpr int kWritten = 0;
constexpr int kSomeFileFailed = 1;
constexpr int kUsageError = 2;
constexpr int kMeanSdDecimals = 2;  // as the report's summary lines give them

// What looks wrong with a column, one line each on standard error; no figure changes.
void warn(const RunContext& run, std::size_t file, std::size_t subject, const ColumnFigures& figures) {
  const ClassList& list = run.lists[file];
  const LoadedScores& loaded = list.subjects[subject];
  const std::string& shown_file = run.plan.data[file].data.shown;
  const std::string label = list.layout.subject_label(subject);
  const std::int64_t heading = list.heading_rejections;
  if (looks_like_attendance_numbers(loaded.scores()))
    say_failed(run.system, shown_file, label + std::string(" の値が 1, 2, 3, … と並んでいます (出席番号の列ではありませんか)"_sj));
  if (mostly_rejected(std::int64_t{loaded.count} + loaded.rejected - heading, loaded.rejected - heading))
    say_failed(run.system, shown_file, label + std::string(" の行の半分より多くが得点ではありません"_sj));
  if (run.line.range_answer && figures.figures.outside > 0)
    say_failed(run.system, shown_file, label + std::string(" の受験者のうち "_sj) + std::to_string(figures.figures.outside) +
                               std::string(" 人が得点幅の外にいます (どのブロックにも入りません)"_sj));
}

// The line that tells a column's report was written, with its figures.
std::string written_line(const RunContext& run, std::size_t file, std::size_t subject, const ClassFigures& figures) {
  const ClassList& list = run.lists[file];
  std::string line = run.plan.data[file].subjects[subject].report.shown + ": ";
  // Which column was read, where it is not simply the first.
  if (!run.line.columns.empty() || list.layout.score_columns[subject] != 0)
    line += list.layout.subject_label(subject) + ", ";
  line += std::string("受験者数 "_sj) + std::to_string(figures.examinees);
  line += std::string(", エラー/欠席 "_sj) + std::to_string(figures.rejected);
  line += std::string(", 平均点 "_sj) + fixed_digits(figures.summary.mean, kMeanSdDecimals);
  line += std::string(", 標準偏差 "_sj) + fixed_digits(figures.summary.sd, kMeanSdDecimals);
  // What --blocks auto chose.
  if (run.line.auto_blocks) {
    line += std::string(", 最小値 "_sj) + shortest_plain_digits(figures.range->low);
    line += std::string(", 最大値 "_sj) + shortest_plain_digits(figures.range->high);
    line += std::string(", 分割数 "_sj) + std::to_string(figures.range->blocks);
  }
  return line;
}

// What a written column gives the run's own files.
void record_column(const RunContext& run, std::size_t file, std::size_t subject, const ColumnFigures& figures,
                   ColumnCopies& copies, RunRecord& record) {
  const PlannedData& data = run.plan.data[file];
  const PlannedOutputs& outputs = data.subjects[subject];
  const LoadedScores& loaded = run.lists[file].subjects[subject];
  const ClassList& list = run.lists[file];
  WrittenColumn written{sys::unicode_name(sys::SystemName{data.data.spelled}),
                        sys::unicode_name(sys::SystemName{outputs.report.spelled}),
                        unicode_from_cp932(list.layout.column_heading(list.layout.score_columns[subject])),
                        figures.figures};
  if (run.line.html_file) {
    ChartClass chart{written.data_name, written.report_name, run.several_subjects() ? written.subject : std::string(),
                     figures.figures, block_chart(figures.table), {}};
    // The table beside a chart whose blocks have bars of their own.
    if (figures.table.range().blocks <= kMostBars) chart.frequency = copies.frequency.table;
    record.charts.push_back(std::move(chart));
  }
  if (run.line.xlsx_file) record.sheets.push_back(class_sheet(outputs, figures.figures, std::move(copies)));
  record.pools[subject].add(loaded.scores(), figures.figures);
  if (record.subjects[subject].empty()) record.subjects[subject] = written.subject;
  record.written.push_back(std::move(written));
}

// Computes and writes one score column's files; true when they were written.
bool write_column(const RunContext& run, std::size_t file, std::size_t subject, RunRecord& record, int& status) {
  const PlannedData& data = run.plan.data[file];
  const ColumnFigures& figures = run.examination.classes[file][subject].figures;
  warn(run, file, subject, figures);
  ColumnCopies copies;
  const bool copied = run.line.xlsx_file || run.line.html_file;
  const ColumnWritten written = write_column_files(run, file, subject, figures, copied ? &copies : nullptr);
  if (copies.students_cut)
    say_failed(run.system, data.data.shown, std::string("ワークブックの受験者ごとの表は、シートに入る最初の 1000000 行ほどまでです"_sj));
  if (written.failure) {
    report_write_failure(run.system, data.data.shown, *written.failure);
    return false;
  }
  if (written.left_behind) {
    report_write_failure(run.system, data.data.shown, *written.left_behind);
    status = kSomeFileFailed;
  }
  // A line the console refuses leaves the run short of what it promised.
  if (!say(run.system, run.system.standard_output(), written_line(run, file, subject, figures.figures))) status = kSomeFileFailed;
  record_column(run, file, subject, figures, copies, record);
  return true;
}

// Every data file's columns in turn; the number of columns written.
std::size_t write_data_files(const RunContext& run, RunRecord& record, int& status) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < run.plan.data.size(); ++i) {
    const PlannedData& data = run.plan.data[i];
    switch (data.fate) {
      case PlannedData::Fate::same_as_earlier:
        say_failed(run.system, data.data.shown, std::string("データファイル "_sj) + run.plan.data[data.earlier].data.shown +
                                        std::string(" と同じファイルなので、1度だけ読みます"_sj));
        break;
      case PlannedData::Fate::refused:
        say_failed(run.system, data.data.shown, data.refusal);
        status = kSomeFileFailed;
        break;
      case PlannedData::Fate::write:
        for (std::size_t subject = 0; subject < data.subjects.size(); ++subject) {
          if (write_column(run, i, subject, record, status)) {
            ++written;
          } else {
            status = kSomeFileFailed;
          }
        }
        break;
    }
  }
  return written;
}

// The run after its plan was checked: each data file's files, then the
// files of the options.
int carry_out(const RunContext& run) {
  RunRecord record;
  record.pools.resize(run.subjects);
  record.subjects.resize(run.subjects);
  int status = kWritten;
  // With no report written, an older table, page and workbook stay as they are.
  if (write_data_files(run, record, status) == 0) {
    for (const PlannedOption& option : run.plan.options)
      say_failed(run.system, option.file.shown, std::string("書き出せたデータファイルがないので、"_sj) + option.what +
                                        std::string("は書き出しません"_sj));
    return kSomeFileFailed;
  }
  for (const ScorePool& pool : record.pools) record.pooled.push_back(pool.figures(run.bands.cuts));
  if (!write_option_files(run, record)) status = kSomeFileFailed;
  return status;
}

// A usage error: the problem, then the usage text, on standard error.
int usage_failure(sys::System& system, const UsageError& error) {
  std::string message(kProgramName);
  message += ": ";
  message += usage_problem_text(error.problem);
  if (!error.argument.empty()) message += ": " + shown(sys::SystemName{error.argument});
  say(system, system.standard_error(), message);
  sys::Error ignored;
  system.write_console_text(system.standard_error(), std::string(usage_text()), ignored);
  return kUsageError;
}

}  // namespace

namespace {

int run_checked_line(sys::System& system, const CommandLine& line) {
  std::vector<sys::SystemName> data_files;
  for (const std::string& file : line.data_files) data_files.push_back(sys::SystemName{file});
  OutputPlan plan = make_plan(system, line, data_files);
  // Each data file read once as a class list (nothing is written yet); its
  // outputs are named after what it holds, and then the plan is checked whole.
  settle_data_files(plan);
  std::vector<ClassList> lists = load_data_files(system, plan, line);
  if (const std::optional<std::string> fault = check_plan(plan)) {
    say(system, system.standard_error(), std::string(kProgramName) + ": " + *fault);
    return kUsageError;
  }
  // Ctrl-C and the like leave no temporary file behind.
  watch_temporary_files(system);
  return carry_out(make_run_context(system, line, std::move(plan), std::move(lists)));
}

}  // namespace

int run_command_line(sys::System& system, std::span<const sys::SystemName> arguments) {
  std::vector<std::string_view> spelled;
  for (const sys::SystemName& argument : arguments) spelled.push_back(argument.spelled);
  CommandLine line;
  UsageError error;
  if (!parse_command_line(spelled, line, error)) return usage_failure(system, error);
  if (line.request != CommandLine::Request::run) {
    const std::string_view text = line.request == CommandLine::Request::help ? usage_text() : version_line();
    sys::Error refused;
    return system.write_console_text(system.standard_output(), text, refused) ? kWritten : kSomeFileFailed;
  }
  // Memory that runs out where no single file can be given up (the plan, or
  // the examination of every class before anything is written) ends the run;
  // a file being written is given up where it is written, and any temporary
  // name is gone before the run ends.
  try {
    return run_checked_line(system, line);
  } catch (const std::bad_alloc&) {
    remove_temporary_files(system);
    say(system, system.standard_error(), std::string(kProgramName) + ": " + std::string(out_of_memory_reason()));
    return kSomeFileFailed;
  }
}

}  // namespace sd
