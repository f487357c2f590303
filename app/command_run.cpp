#include "app/command_run.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/file_names.h"
#include "dialogue/range_questions.h"
#include "app/command_line.h"
#include "app/class_students.h"
#include "input/load_class_list.h"
#include "app/output_plan.h"
#include "output/page/chart_page.h"
#include "output/report/report_records.h"
#include "dialogue/auto_blocks.h"
#include "stats/block_table.h"
#include "stats/chart_outline.h"
#include "stats/grade_bands.h"
#include "stats/ranks.h"
#include "stats/score_histogram.h"
#include "stats/score_warnings.h"
#include "stats/scores.h"
#include "stats/year_wide.h"
#include "stats/summary.h"
#include "output/tables/band_labels.h"
#include "output/tables/comparison_table.h"
#include "output/tables/frequency_table.h"
#include "output/tables/student_results.h"
#include "input/class_list.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"
#include "platform/handle_source.h"
#include "layout/record_sinks.h"
#include "platform/replacement_file.h"
#include "layout/table_digits.h"
#include "encoding/visible_name.h"
#include "output/workbook/tsv_table.h"
#include "output/workbook/workbook.h"
#include "output/workbook/workbook_figures.h"
#include "output/workbook/workbook_mark.h"

namespace sd {

namespace {

constexpr int kWritten = 0;
constexpr int kSomeFileFailed = 1;
constexpr int kUsageError = 2;
constexpr std::string_view kProgramName = "score-dist";
constexpr int kMeanSdDecimals = 2;  // as the report's summary lines give them
// The per-student rows the workbook takes: a sheet holds 1048576 rows, and
// memory stays bounded whatever the size of the data file.
constexpr std::size_t kMostSheetRows = 1000000;

// A line for the console or standard error, in code page 932; the platform
// layer shows it in the console's own encoding.
bool say(sys::System& system, sys::Handle stream, const std::string& line) {
  sys::Error ignored;
  return system.write_console_text(stream, line + "\n", ignored);
}

// How the console shows a name: code page 932, control characters made visible.
std::string shown(const sys::SystemName& name) { return visible_name(sys::shown_name(name)); }

void say_failed(sys::System& system, std::string_view shown_file, std::string_view reason) {
  std::string line(kProgramName);
  line += ": ";
  line += shown_file;
  line += ": ";
  line += reason;
  say(system, system.standard_error(), line);
}

PlannedName planned_name(sys::System& system, const sys::SystemName& name) {
  return PlannedName{name.spelled, shown(name), system.name_facts(name.spelled)};
}

// The first bytes of an existing regular file, to tell whether this program
// wrote it; none when it cannot be read. A file that another program holds
// open without sharing cannot be told, nor replaced: its replacement is then
// refused as held, which says more than a guess.
std::optional<std::string> first_bytes(sys::System& system, const std::string& name, std::size_t looked) {
  std::string bytes(looked, '\0');
  sys::Handle handle = 0;
  sys::Error error;
  if (!system.open_system_name(sys::SystemName{name}, sys::Access::read, false, handle, error))
    return sys::kind_of(error) == sys::ErrorKind::in_use ? std::optional<std::string>(std::string()) : std::nullopt;
  std::size_t taken = 0;
  while (taken < looked) {
    const long n = system.read_bytes(handle, bytes.data() + taken, looked - taken, error);
    if (n <= 0) break;
    taken += static_cast<std::size_t>(n);
  }
  system.close_file(handle, error);
  bytes.resize(taken);
  return bytes;
}

// A table and a page tell themselves by their first kilobytes; a workbook
// needs its directory, at the end of the file.
constexpr std::size_t kLookedForText = 4096;
constexpr std::size_t kLookedForWorkbook = std::size_t{64} << 20;

PlannedOption planned_option(sys::System& system, std::string_view option, std::string_view what, const std::string& name,
                             bool (*written_by_program)(std::string_view), std::size_t looked = kLookedForText) {
  PlannedOption planned{std::string(option), std::string(what), planned_name(system, sys::SystemName{name}), false};
  if (planned.file.facts.kind == sys::FileKind::regular) {
    const std::optional<std::string> start = first_bytes(system, planned.file.facts.target, looked);
    // An empty file holds nothing to lose; one that cannot be read is not known to be ours.
    planned.written_by_program = start && (start->empty() || written_by_program(*start));
  }
  return planned;
}

OutputPlan make_plan(sys::System& system, const CommandLine& line, std::span<const sys::SystemName> data_files) {
  OutputPlan plan;
  for (const sys::SystemName& name : data_files) {
    PlannedData data;
    data.data = planned_name(system, name);
    plan.data.push_back(std::move(data));
  }
  if (line.summary_file)
    plan.options.push_back(planned_option(system, "--summary", "集計表"_sj, *line.summary_file, is_comparison_table));
  if (line.html_file)
    plan.options.push_back(planned_option(system, "--html", "HTML ファイル"_sj, *line.html_file, is_chart_page));
  if (line.xlsx_file)
    plan.options.push_back(
        planned_option(system, "--xlsx", "ワークブック"_sj, *line.xlsx_file, is_program_workbook, kLookedForWorkbook));
  return plan;
}

std::string open_failure(sys::Error error) {
  switch (sys::kind_of(error)) {
    case sys::ErrorKind::not_found: return std::string("ファイルがありません"_sj);
    case sys::ErrorKind::permission: return std::string("読む許可がありません"_sj);
    case sys::ErrorKind::is_directory: return std::string("フォルダです"_sj);
    default: return std::string("開けません: "_sj) + sys::describe(error);
  }
}

// Reads the data file from its start through `reader`. False, with the
// reason in `failure`, when it cannot be opened or the system refuses a read
// (which is no end of the data).
bool read_data(sys::System& system, const PlannedName& name, const std::function<void(ByteSource&)>& reader,
               std::string& failure) {
  sys::Handle handle = 0;
  sys::Error error;
  if (!system.open_system_name(sys::SystemName{name.spelled}, sys::Access::read, false, handle, error)) {
    failure = open_failure(error);
    return false;
  }
  HandleSource source(system, handle);
  reader(source);
  system.close_file(handle, error);
  if (source.refused()) {
    failure = std::string("読めません: "_sj) + sys::describe(source.error());
    return false;
  }
  return true;
}

// The score columns asked for, with names in code page 932 as headings are.
ClassListRequest class_list_request(const CommandLine& line) {
  ClassListRequest request;
  for (const CommandLine::Column& column : line.columns)
    request.columns.push_back({column.number, column.number == 0 ? sys::shown_name(sys::SystemName{column.name})
                                                                 : std::string()});
  request.id_columns = line.id_columns;
  return request;
}

// Loads a data file as a class list; false, with the reason, when it cannot be.
bool load_data_file(sys::System& system, const PlannedName& name, const ClassListRequest& request, ClassList& list,
                    std::string& failure) {
  DataFileShape shape;
  if (!read_data(system, name, [&](ByteSource& data) { shape = scan_data_file(data); }, failure)) return false;
  ClassListStatus status = ClassListStatus::loaded;
  if (!read_data(system, name, [&](ByteSource& data) { status = load_class_list(data, shape, request, list); }, failure))
    return false;
  switch (status) {
    case ClassListStatus::loaded: return true;
    case ClassListStatus::too_many_scores: failure = "得点が多すぎます (1つのファイルに9999個まで)"_sj; return false;
    case ClassListStatus::column_not_found:
      failure = std::string("見出しに「"_sj) + request.columns[list.failed_choice].name + std::string("」の列がありません"_sj);
      return false;
  }
  return false;
}

// A name in the system's spelling from a code page 932 text (a heading).
std::string system_spelling(std::string_view cp932) {
  std::string spelled;
  if (!utf8_from_cp932(cp932, spelled)) return std::string(cp932);
  return spelled;
}

// The files of each score column: named by the report's rule in the data
// file's folder; with several columns, each column's heading follows the
// stem (1年1組_数学.tbl.txt). The per-student file and the frequency table
// take their own suffixes in place of the report's.
void plan_outputs(sys::System& system, PlannedData& data, const ClassListLayout& layout, const CommandLine& line) {
  const sys::SystemName name{data.data.spelled};
  const std::size_t start = sys::own_name_start(name);
  const std::string own = name.spelled.substr(start);
  const std::optional<std::string> report_own = report_name_for(own);
  if (!report_own) {
    data.fate = PlannedData::Fate::refused;
    data.refusal = "名前にドット\".\"がないので、得点分布ファイルの名前が作れません"_sj;
    return;
  }
  const std::string heading_own = *report_name_for(sys::shown_name(sys::SystemName{own}));
  // Both end in "." and the report's suffix.
  const std::string stem = report_own->substr(0, report_own->size() - kReportSuffix.size() - 1);
  const std::string heading_stem = heading_own.substr(0, heading_own.size() - kReportSuffix.size() - 1);
  const bool several = layout.score_columns.size() > 1;
  for (std::size_t column : layout.score_columns) {
    const std::string part = several ? file_name_part(layout.column_heading(column)) : std::string();
    const std::string subject_stem =
        name.spelled.substr(0, start) + stem + (several ? "_" + system_spelling(part) : std::string()) + ".";
    PlannedOutputs outputs;
    outputs.report = planned_name(system, sys::SystemName{subject_stem + std::string(kReportSuffix)});
    outputs.report_heading_name = heading_stem + (several ? "_" + part : std::string()) + "." + std::string(kReportSuffix);
    if (line.students) outputs.students = planned_name(system, sys::SystemName{subject_stem + std::string(kStudentsSuffix)});
    if (line.frequency) outputs.frequency = planned_name(system, sys::SystemName{subject_stem + std::string(kFrequencySuffix)});
    data.subjects.push_back(std::move(outputs));
  }
}

class CommandRun {
 public:
  CommandRun(sys::System& system, const CommandLine& line, OutputPlan plan, std::vector<ClassList> lists)
      : system_(system), line_(line), plan_(std::move(plan)), lists_(std::move(lists)) {
    std::vector<std::string> cut_digits;
    for (const BandCut& cut : line_.bands) {
      cuts_.push_back(cut.value);
      cut_digits.push_back(cut.label);
    }
    band_labels_ = band_labels(cut_digits);
    page_band_labels_ = band_labels_utf8(cut_digits);
    for (const std::string& name : line_.band_names) band_names_.push_back(sys::shown_name(sys::SystemName{name}));
    if (band_names_.empty()) band_names_ = band_labels_;
    std::size_t subjects = 0;
    for (const PlannedData& data : plan_.data) subjects = std::max(subjects, data.subjects.size());
    pools_.resize(subjects);
    year_.resize(plan_.data.size());
    year_wide(subjects);
  }

  int run() {
    std::size_t written = 0;
    for (std::size_t i = 0; i < plan_.data.size(); ++i) {
      const PlannedData& data = plan_.data[i];
      switch (data.fate) {
        case PlannedData::Fate::same_as_earlier:
          say_failed(system_, data.data.shown, std::string("データファイル "_sj) + plan_.data[data.earlier].data.shown +
                                          std::string(" と同じファイルなので、1度だけ読みます"_sj));
          break;
        case PlannedData::Fate::refused:
          say_failed(system_, data.data.shown, data.refusal);
          status_ = kSomeFileFailed;
          break;
        case PlannedData::Fate::write:
          for (std::size_t subject = 0; subject < data.subjects.size(); ++subject) {
            if (do_subject(i, subject)) {
              ++written;
            } else {
              status_ = kSomeFileFailed;
            }
          }
          break;
      }
    }
    // With no report written, an older table and page stay as they are.
    if (written == 0) {
      for (const PlannedOption& option : plan_.options)
        say_failed(system_, option.file.shown, std::string("書き出せたデータファイルがないので、"_sj) + option.what +
                                          std::string("は書き出しません"_sj));
      return kSomeFileFailed;
    }
    add_pool_rows();
    for (const PlannedOption& option : plan_.options) {
      if (option.option == "--summary") write_summary_table(option);
      if (option.option == "--html") write_chart_page(option);
      if (option.option == "--xlsx") write_workbook_file(option);
    }
    return status_;
  }

 private:
  // The sheet of one class: its summary, its frequency table and histogram
  // from the frequency table file's bytes, and its per-student table from the
  // per-student file's bytes (empty: none).
  WorkbookClass class_sheet(const PlannedOutputs& outputs, const ClassFigures& figures,
                            std::string_view frequency_bytes, std::string_view students_bytes) {
    WorkbookClass sheet;
    const sys::SystemName report{outputs.report.spelled};
    sheet.name = sys::unicode_name(sys::SystemName{report.spelled.substr(sys::own_name_start(report))});
    sheet.name.resize(sheet.name.size() - kReportSuffix.size() - 1);  // without ".tbl.txt"
    sheet.summary = summary_figures(figures);
    std::vector<WorkbookTable> tables =
        tsv_tables(frequency_bytes, [](std::string_view heading) { return heading != "階級"; });
    if (tables.size() == 2) {
      sheet.frequency = std::move(tables[0]);
      sheet.score_histogram = std::move(tables[1]);
    }
    if (!students_bytes.empty()) {
      tables = tsv_tables(students_bytes, [](std::string_view heading) {
        return heading == "行" || heading == "得点" || heading == "偏差値" || heading == "順位" ||
               heading == "学年偏差値" || heading == "学年順位";
      });
      if (tables.size() == 1) sheet.students = std::move(tables[0]);
    }
    return sheet;
  }

  // The workbook: the comparison table on its first sheet, as the table
  // file gives it (names decoded as the chart page decodes them), and a
  // sheet for each class.
  void write_workbook_file(const PlannedOption& option) {
    WorkbookContent content;
    std::vector<WorkbookTable> tables = tsv_tables(summary_table_bytes(), [](std::string_view heading) {
      return heading != "データファイル" && heading != "科目" && heading != "得点分布ファイル";
    });
    if (tables.size() == 1) {
      WorkbookOverview& overview = content.overview;
      overview.headings = tables[0].headings;
      for (std::size_t column = 0; column < overview.headings.size(); ++column) {
        if (overview.headings[column] == "平均点") overview.mean_column = column;
        if (overview.headings[column].ends_with("(%)")) overview.band_share_columns.push_back(column);
      }
      const std::size_t report_column = several_subjects() ? 2 : 1;
      for (std::size_t row = 0; row < tables[0].rows.size(); ++row) {
        WorkbookRow cells = std::move(tables[0].rows[row]);
        if (row < row_names_.size()) {
          cells[0].text = row_names_[row].first;
          cells[report_column].text = row_names_[row].second;
        }
        // One row for all classes stands apart, in bold; with several
        // columns there is one for each, among the classes.
        if (row >= row_names_.size() && !several_subjects()) {
          overview.all = std::move(cells);
        } else {
          overview.classes.push_back(std::move(cells));
        }
      }
    }
    content.classes = std::move(sheets_);
    ReplacementFile file;
    sys::Error error;
    std::string message;
    if (!begin_replacement(system_, option.file.facts.target, file, error)) {
      const bool refused = sys::kind_of(error) == sys::ErrorKind::permission;
      say_failed(system_, option.file.shown, option.what + (refused ? creation_failure(error)
                                                           : std::string("を書き出せません: "_sj) + sys::describe(error)));
      status_ = kSomeFileFailed;
      return;
    }
    if (!write_workbook(content, file.temporary, message)) {
      abandon_replacement(system_, file);
      say_failed(system_, option.file.shown, option.what + std::string("を書き出せません: "_sj) + message);
      status_ = kSomeFileFailed;
      return;
    }
    if (!finish_replacement(system_, file, error)) {
      say_failed(system_, option.file.shown, option.what + std::string("を書き出せません: "_sj) + sys::describe(error));
      status_ = kSomeFileFailed;
    }
  }

  // Each score column's deviation values and ranks among that column's
  // scores of every data file, when there is more than one.
  void year_wide(std::size_t subjects) {
    for (std::size_t subject = 0; subject < subjects; ++subject) {
      std::vector<std::size_t> files;
      std::vector<std::span<const float>> scores;
      for (std::size_t i = 0; i < plan_.data.size(); ++i) {
        if (plan_.data[i].fate != PlannedData::Fate::write || subject >= lists_[i].subjects.size()) continue;
        files.push_back(i);
        scores.push_back(lists_[i].subjects[subject].scores());
      }
      if (files.size() < 2) continue;
      YearWideFigures figures = year_wide_figures(scores);
      for (std::size_t f = 0; f < files.size(); ++f) {
        year_[files[f]].resize(subjects);
        year_[files[f]][subject].deviations = std::move(figures.deviations[f]);
        year_[files[f]][subject].ranks = std::move(figures.ranks[f]);
      }
    }
  }

  // True when the report of one score column (and the files beside it) was written.
  bool do_subject(std::size_t file, std::size_t subject) {
    const PlannedData& data = plan_.data[file];
    const PlannedOutputs& outputs = data.subjects[subject];
    const ClassList& list = lists_[file];
    const LoadedScores& loaded = list.subjects[subject];
    const std::span<const float> scores = loaded.scores();
    const Summary summary = summarize(scores);
    const std::vector<float> deviations = deviation_values(scores, summary);
    const BlockTable table(scores, summary, range_for(scores, summary));
    warn(data, list, subject, loaded, table);

    // Every file of the column is complete under its temporary name before
    // any takes its own; then all take their names, or none does.
    std::vector<ReplacementFile> files;
    std::vector<std::string_view> kinds;  // for the message when one fails
    const auto abandon_all = [&] {
      for (ReplacementFile& replacement : files) abandon_replacement(system_, replacement);
      return false;
    };
    files.emplace_back();
    kinds.push_back("得点分布ファイル"_sj);
    const ReportContent content{outputs.report_heading_name, loaded.count, loaded.rejected, scores, summary, table};
    if (!write_report_file(data, outputs, content, files.back())) return false;
    // The workbook takes its tables from the same bytes as the files.
    std::string students_copy;
    if (outputs.students) {
      files.emplace_back();
      kinds.push_back("個人別ファイル"_sj);
      if (!write_students_file(file, subject, scores, deviations, files.back(),
                               line_.xlsx_file ? &students_copy : nullptr)) {
        files.pop_back();
        return abandon_all();
      }
    }
    std::string frequency_bytes;  // a row a block (at most 100000) and a row a score
    if (outputs.frequency || line_.xlsx_file) {
      write_frequency_table(table, loaded.count, score_histogram(scores, summary), [&](std::string_view piece) {
        frequency_bytes += piece;
        return true;
      });
    }
    if (outputs.frequency) {
      files.emplace_back();
      kinds.push_back("度数分布表"_sj);
      const bool written = write_piecewise(data, *outputs.frequency, kinds.back(), files.back(),
                                           [&](const auto& sink) { return sink(frequency_bytes); });
      if (!written) {
        files.pop_back();
        return abandon_all();
      }
    }
    sys::Error error;
    std::size_t failed = 0;
    if (!finish_replacements(system_, files, error, failed)) {
      say_failed(system_, data.data.shown, std::string(kinds[std::min(failed, kinds.size() - 1)]) +
                                      std::string("を書き出せません: "_sj) + sys::describe(error));
      return false;
    }

    ClassFigures figures = class_figures(scores, loaded.rejected, cuts_);
    figures.data_file = data.data.shown;
    figures.report_file = outputs.report.shown;
    figures.subject = list.layout.column_heading(list.layout.score_columns[subject]);
    figures.outside = examinees_outside(table, loaded.count);
    figures.range = ClassFigures::Range{table.range().low, table.range().high, table.range().blocks};
    std::string written = figures.report_file;
    written += ": ";
    // Which column was read, where it is not simply the first.
    if (!line_.columns.empty() || list.layout.score_columns[subject] != 0) {
      written += list.layout.subject_label(subject);
      written += ", ";
    }
    written += "受験者数 "_sj;
    written += std::to_string(figures.examinees);
    written += ", エラー/欠席 "_sj;
    written += std::to_string(figures.rejected);
    written += ", 平均点 "_sj;
    written += fixed_digits(summary.mean, kMeanSdDecimals);
    written += ", 標準偏差 "_sj;
    written += fixed_digits(summary.sd, kMeanSdDecimals);
    // What --blocks auto chose.
    if (line_.auto_blocks) {
      written += ", 最小値 "_sj;
      written += shortest_plain_digits(figures.range->low);
      written += ", 最大値 "_sj;
      written += shortest_plain_digits(figures.range->high);
      written += ", 分割数 "_sj;
      written += std::to_string(figures.range->blocks);
    }
    // A line the console refuses leaves the run short of what it promised.
    if (!say(system_, system_.standard_output(), written)) status_ = kSomeFileFailed;
    if (line_.html_file) {
      charts_.push_back({sys::unicode_name(sys::SystemName{data.data.spelled}),
                         sys::unicode_name(sys::SystemName{outputs.report.spelled}), figures, block_chart(table),
                         page_frequency_rows(table, loaded.count)});
    }
    if (line_.xlsx_file) {
      sheets_.push_back(class_sheet(outputs, figures, frequency_bytes, students_copy));
      row_names_.push_back({sys::unicode_name(sys::SystemName{data.data.spelled}),
                            sys::unicode_name(sys::SystemName{outputs.report.spelled})});
    }
    Pool& pool = pools_[subject];
    pool.scores.insert(pool.scores.end(), scores.begin(), scores.end());
    pool.rejected += loaded.rejected;
    pool.outside += figures.outside;
    pool.subject = figures.subject;
    rows_.push_back(std::move(figures));
    return true;
  }

  // What looks wrong with a column, one line each on standard error; no figure changes.
  void warn(const PlannedData& data, const ClassList& list, std::size_t subject, const LoadedScores& loaded,
            const BlockTable& table) {
    const std::string label = list.layout.subject_label(subject);
    const std::int64_t heading = list.heading_rejections;
    if (looks_like_attendance_numbers(loaded.scores()))
      say_failed(system_, data.data.shown, label + std::string(" の値が 1, 2, 3, … と並んでいます (出席番号の列ではありませんか)"_sj));
    if (mostly_rejected(std::int64_t{loaded.count} + loaded.rejected - heading, loaded.rejected - heading))
      say_failed(system_, data.data.shown, label + std::string(" の行の半分より多くが得点ではありません"_sj));
    if (line_.range_answer) {
      const std::int32_t outside = examinees_outside(table, loaded.count);
      if (outside > 0)
        say_failed(system_, data.data.shown, label + std::string(" の受験者のうち "_sj) + std::to_string(outside) +
                                        std::string(" 人が得点幅の外にいます (どのブロックにも入りません)"_sj));
    }
  }

  // Writes the report under a temporary name; `report` is left open for
  // the replacement. False, with the temporary file gone, on a failure.
  bool write_report_file(const PlannedData& data, const PlannedOutputs& outputs, const ReportContent& content,
                         ReplacementFile& report) {
    sys::Error error;
    if (!begin_replacement(system_, outputs.report.facts.target, report, error)) {
      say_failed(system_, data.data.shown, std::string("得点分布ファイル"_sj) + creation_failure(error));
      return false;
    }
    FileSink sink(system_, report.handle);
    write_report(sink, content);
    std::string problem;
    if (!sink.finish(problem)) {
      abandon_replacement(system_, report);
      say_failed(system_, data.data.shown, std::string("得点分布ファイルを書き出せません: "_sj) + problem);
      return false;
    }
    return true;
  }

  // The figures of a per-student file, handed to `use`.
  void with_student_figures(std::size_t file, std::size_t subject, std::span<const float> scores,
                            std::span<const float> deviations,
                            const std::function<void(const ClassStudentFigures&)>& use) const {
    const std::vector<std::int32_t> score_ranks = ranks(scores);
    std::vector<std::int32_t> bands;
    if (!cuts_.empty()) {
      bands.reserve(scores.size());
      for (float x : scores) bands.push_back(band_of(x, cuts_));
    }
    ClassStudentFigures figures{scores, deviations, score_ranks, {}, {}, bands, {}};
    if (!cuts_.empty()) figures.band_names = band_names_;
    if (subject < year_[file].size()) {
      figures.year_deviations = year_[file][subject].deviations;
      figures.year_ranks = year_[file][subject].ranks;
    }
    use(figures);
  }

  // The per-student file, its rows read again from the data file; with
  // `copy`, its bytes also go there, up to the rows a sheet can hold.
  bool write_students_file(std::size_t file, std::size_t subject, std::span<const float> scores,
                           std::span<const float> deviations, ReplacementFile& students, std::string* copy) {
    const PlannedData& data = plan_.data[file];
    bool written = false;
    std::size_t copied_rows = 0;
    with_student_figures(file, subject, scores, deviations, [&](const ClassStudentFigures& figures) {
      ClassStudentsResult result = ClassStudentsResult::written;
      std::string failure;
      written = write_piecewise(data, *data.subjects[subject].students, "個人別ファイル"_sj, students,
                                [&](const auto& sink) {
                                  const std::function<bool(std::string_view)> both = [&](std::string_view piece) {
                                    // Pieces end with whole rows.
                                    if (copy != nullptr && copied_rows < kMostSheetRows) {
                                      *copy += piece;
                                      copied_rows += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
                                    }
                                    return sink(piece);
                                  };
                                  const bool read = read_data(system_, data.data, [&](ByteSource& source) {
                                    result = write_class_students(source, lists_[file].layout, subject, figures, both);
                                  }, failure);
                                  return read && result == ClassStudentsResult::written;
                                },
                                [&] {
                                  if (!failure.empty()) return failure;
                                  if (result == ClassStudentsResult::data_changed)
                                    return std::string("データファイルが読み込んだ後で変わりました"_sj);
                                  return std::string();
                                });
    });
    if (written && copied_rows >= kMostSheetRows)
      say_failed(system_, data.data.shown, std::string("ワークブックの受験者ごとの表は、シートに入る最初の 1000000 行ほどまでです"_sj));
    return written;
  }

  // Writes a file beside the report under a temporary name, from a writer
  // that hands its bytes to a sink in pieces; `file` is left open for the
  // replacement. False, with the temporary file gone, on a failure; `why`
  // may tell a reason of the writer's own (empty: the write's).
  template <class Writer>
  bool write_piecewise(const PlannedData& data, const PlannedName& name, std::string_view kind,
                       ReplacementFile& file, const Writer& writer,
                       const std::function<std::string()>& why = {}) {
    sys::Error error;
    if (!begin_replacement(system_, name.facts.target, file, error)) {
      say_failed(system_, data.data.shown, std::string(kind) + creation_failure(error));
      return false;
    }
    const std::function<bool(std::string_view)> sink = [&](std::string_view piece) {
      return system_.write_all(file.handle, piece.data(), piece.size(), error);
    };
    if (!writer(sink)) {
      abandon_replacement(system_, file);
      std::string reason = why ? why() : std::string();
      if (reason.empty()) reason = sys::describe(error);
      say_failed(system_, data.data.shown, std::string(kind) + std::string("を書き出せません: "_sj) + reason);
      return false;
    }
    return true;
  }

  // Table 1 of the frequency table for the page, when its blocks have bars of their own.
  static std::vector<std::vector<std::string>> page_frequency_rows(const BlockTable& table, std::int32_t examinees) {
    std::vector<std::vector<std::string>> rows;
    if (table.range().blocks > kMostBars) return rows;
    frequency_rows(table, examinees, TextCode::utf8,
                   [&](std::span<const std::string> cells) { rows.emplace_back(cells.begin(), cells.end()); });
    return rows;
  }

  // Why a file could not be begun, after the file's kind ("得点分布ファイル").
  static std::string creation_failure(sys::Error error) {
    if (sys::kind_of(error) == sys::ErrorKind::permission)
      return std::string("を書き出す許可がないか、フォルダに新しいファイルを作る許可がありません: "_sj) +
             sys::describe(error);
    return std::string("を作れません: "_sj) + sys::describe(error);
  }

  // The range and blocks asked for, read by the dialogue's answer rules: as
  // given, or as chosen from the scores (--blocks auto).
  BlockRange range_for(std::span<const float> scores, const Summary& summary) const {
    const float proposed_high = proposed_range_high(summary.top);
    std::optional<std::string> range_answer = line_.range_answer;
    std::optional<std::string> blocks_answer = line_.blocks_answer;
    if (line_.auto_blocks) {
      const AutoBlocks chosen = auto_blocks(scores);
      range_answer = chosen.range_answer;
      blocks_answer = chosen.blocks_answer;
    }
    RangeAnswer range{0.0f, proposed_high, false};
    if (range_answer) range = range_from_answer(answer_line(*range_answer).data(), proposed_high);
    const std::int32_t blocks =
        blocks_answer ? blocks_from_answer_line(answer_line(*blocks_answer).data()) : blocks_from_answer(0.0f);
    return divide_range(range.low, range.high, blocks);
  }

  bool several_subjects() const { return pools_.size() > 1; }

  // The rows 全体, one for each score column, after the classes.
  void add_pool_rows() {
    for (const Pool& pool : pools_) {
      if (pool.subject.empty() && pool.scores.empty()) continue;
      ClassFigures all = class_figures(pool.scores, pool.rejected, cuts_);
      all.data_file = std::string(all_files_label());
      all.subject = pool.subject;
      all.outside = pool.outside;
      rows_.push_back(std::move(all));
    }
  }

  std::string summary_table_bytes() const {
    std::vector<std::string> headings = band_labels_;
    if (!line_.band_names.empty()) headings = named_band_headings(band_names_, band_labels_);
    // The range and blocks chosen from the scores have columns of their own
    // where they differ between the files (given ones are the same for all).
    bool ranges_differ = false;
    for (const ClassFigures& row : rows_)
      if (line_.auto_blocks && row.range && rows_.front().range && !(*row.range == *rows_.front().range))
        ranges_differ = true;
    const ComparisonColumns columns{several_subjects(), line_.range_answer.has_value(), ranges_differ};
    return comparison_table(rows_, headings, columns);
  }

  void write_summary_table(const PlannedOption& option) { write_whole_file(option, summary_table_bytes()); }

  // The page of charts, replaced like a report: only once it is complete.
  void write_chart_page(const PlannedOption& option) {
    ChartPageContent content;
    if (line_.title) content.title = sys::unicode_name(sys::SystemName{*line_.title});
    content.classes = std::move(charts_);
    // The overview pools the classes of one score column.
    if (plan_.data.size() > 1 && !several_subjects())
      content.all = class_figures(pools_[0].scores, pools_[0].rejected, cuts_);
    std::vector<std::string> cut_digits;
    for (const BandCut& cut : line_.bands) {
      content.cuts.push_back({cut.value, cut.label});
      cut_digits.push_back(cut.label);
    }
    content.band_labels = page_band_labels_;
    write_whole_file(option, chart_page(content));
  }

  // Writes `bytes` as the option's file, replacing it only once complete; a
  // failure is said and fails the run.
  void write_whole_file(const PlannedOption& option, const std::string& bytes) {
    ReplacementFile file;
    sys::Error error;
    const bool begun = begin_replacement(system_, option.file.facts.target, file, error);
    if (begun && system_.write_all(file.handle, bytes.data(), bytes.size(), error) && finish_replacement(system_, file, error))
      return;
    if (begun) abandon_replacement(system_, file);
    const bool refused = !begun && sys::kind_of(error) == sys::ErrorKind::permission;
    say_failed(system_, option.file.shown, option.what + (refused ? creation_failure(error)
                                                         : std::string("を書き出せません: "_sj) + sys::describe(error)));
    status_ = kSomeFileFailed;
  }

  // The scores of one score column over every written data file, for the row 全体.
  struct Pool {
    std::vector<float> scores;
    std::int32_t rejected = 0;
    std::int32_t outside = 0;
    std::string subject;
  };
  struct YearWide {
    std::vector<float> deviations;
    std::vector<std::int32_t> ranks;
  };

  sys::System& system_;
  const CommandLine& line_;
  OutputPlan plan_;
  std::vector<ClassList> lists_;  // one per data file; loaded for those to write
  std::vector<float> cuts_;  // of the grade bands, rising; none without them
  std::vector<std::string> band_labels_;
  std::vector<std::string> page_band_labels_;
  std::vector<std::string> band_names_;  // the per-student file's band texts: the names, or the labels
  std::vector<ClassFigures> rows_;
  std::vector<ChartClass> charts_;  // with --html: each written report's figures and chart
  std::vector<Pool> pools_;  // one per score column
  std::vector<std::vector<YearWide>> year_;  // per data file, per score column; empty with one data file
  std::vector<WorkbookClass> sheets_;  // with --xlsx: each written report's sheet
  std::vector<std::pair<std::string, std::string>> row_names_;  // with --xlsx: each row's names in UTF-8
  int status_ = kWritten;
};

}  // namespace

int run_command_line(sys::System& system, std::span<const sys::SystemName> arguments) {
  std::vector<std::string_view> spelled;
  for (const sys::SystemName& argument : arguments) spelled.push_back(argument.spelled);
  CommandLine line;
  UsageError error;
  if (!parse_command_line(spelled, line, error)) {
    std::string message(kProgramName);
    message += ": ";
    message += usage_problem_text(error.problem);
    if (!error.argument.empty()) message += ": " + shown(sys::SystemName{error.argument});
    say(system, system.standard_error(), message);
    sys::Error ignored;
    system.write_console_text(system.standard_error(), std::string(usage_text()), ignored);
    return kUsageError;
  }
  if (line.request != CommandLine::Request::run) {
    const std::string_view text = line.request == CommandLine::Request::help ? usage_text() : version_line();
    sys::Error refused;
    return system.write_console_text(system.standard_output(), text, refused) ? kWritten : kSomeFileFailed;
  }

  std::vector<sys::SystemName> data_files;
  for (const std::string& file : line.data_files) data_files.push_back(sys::SystemName{file});
  OutputPlan plan = make_plan(system, line, data_files);
  // Each data file read once as a class list (nothing is written yet); its
  // outputs are named after what it holds, and then the plan is checked whole.
  settle_data_files(plan);
  const ClassListRequest request = class_list_request(line);
  std::vector<ClassList> lists(plan.data.size());
  for (std::size_t i = 0; i < plan.data.size(); ++i) {
    PlannedData& data = plan.data[i];
    if (data.fate != PlannedData::Fate::write) continue;
    if (!load_data_file(system, data.data, request, lists[i], data.refusal)) {
      data.fate = PlannedData::Fate::refused;
      continue;
    }
    plan_outputs(system, data, lists[i].layout, line);
  }
  if (const std::optional<std::string> fault = check_plan(plan)) {
    say(system, system.standard_error(), std::string(kProgramName) + ": " + *fault);
    return kUsageError;
  }
  // Ctrl-C and the like leave no temporary file behind.
  watch_temporary_files(system);
  return CommandRun(system, line, std::move(plan), std::move(lists)).run();
}

}  // namespace sd
