#include "driver/command_run.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dialogue/file_names.h"
#include "dialogue/range_questions.h"
#include "stats/auto_blocks.h"
#include "tables/frequency_table.h"
#include "driver/command_line.h"
#include "driver/load_scores.h"
#include "records/block_records.h"
#include "tables/band_labels.h"
#include "page/chart_page.h"
#include "tables/comparison_table.h"
#include "records/histogram_records.h"
#include "records/opening_records.h"
#include "records/statements.h"
#include "tables/student_results.h"
#include "records/summary_records.h"
#include "stats/block_table.h"
#include "stats/data_rows.h"
#include "stats/grade_bands.h"
#include "stats/ranks.h"
#include "stats/score_histogram.h"
#include "stats/scores.h"
#include "stats/summary.h"
#include "textio/cp932.h"
#include "textio/replacement_file.h"
#include "textio/table_digits.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr int kWritten = 0;
constexpr int kSomeFileFailed = 1;
constexpr int kUsageError = 2;
constexpr std::string_view kProgramName = "score-dist";
constexpr int kMeanSdDecimals = 2;  // as the report's summary lines give them

// A line for the console or standard error, in code page 932; the platform
// layer shows it in the console's own encoding.
bool say(sys::Handle stream, const std::string& line) {
  sys::Error ignored;
  return sys::write_console_text(stream, line + "\n", ignored);
}

void say_failed(const sys::SystemName& file, std::string_view reason) {
  std::string line(kProgramName);
  line += ": ";
  line += sys::shown_name(file);
  line += ": ";
  line += reason;
  say(sys::standard_error(), line);
}

// One data file of the command: its names, and what became of it.
struct DataFile {
  sys::SystemName name;
  sys::SystemName report;  // empty when the name has no report name
  std::string shown_report_name;  // the report's own name, without its folder, in code page 932
  sys::SystemName students;  // the per-student file beside the report
  sys::SystemName frequency;  // the frequency table file beside the report
};

constexpr std::string_view kReportSuffix = "tbl.txt";
constexpr std::string_view kStudentsSuffix = "kojin.txt";
constexpr std::string_view kFrequencySuffix = "dosu.txt";

std::optional<DataFile> plan_report(const sys::SystemName& name) {
  const std::size_t start = sys::own_name_start(name);
  const std::string own(name.spelled.substr(start));
  const std::optional<std::string> report_own = report_name_for(own);
  if (!report_own) return std::nullopt;
  DataFile file{name, {name.spelled.substr(0, start) + *report_own}, {}, {}, {}};
  file.shown_report_name = *report_name_for(sys::shown_name(sys::SystemName{own}));
  // Named by the report's rule, with its own suffix in place of the report's.
  file.students.spelled = file.report.spelled.substr(0, file.report.spelled.size() - kReportSuffix.size());
  file.students.spelled += kStudentsSuffix;
  file.frequency.spelled = file.report.spelled.substr(0, file.report.spelled.size() - kReportSuffix.size());
  file.frequency.spelled += kFrequencySuffix;
  return file;
}

bool same_name(const sys::SystemName& a, const sys::SystemName& b) {
  return a.spelled == b.spelled || sys::same_file(a.spelled, b.spelled);
}

// The records of the report, as the dialogue writes them, without the console.
void write_report(const std::string& shown_report_name, const LoadedScores& loaded, const Summary& summary,
                  const BlockTable& table) {
  write_report_heading(shown_report_name);
  write_examinee_count(loaded.count);
  if (loaded.rejected > 0) write_rejected_count(loaded.rejected);
  write_summary(summary);
  write_block_table_heading(table.range().blocks);
  BlockRowRecords records;
  BlockTable::Walk walk = table.walk();
  BlockRow row;
  while (walk.next(row)) records.write(row);
  write_block_legend();
  write_histogram(score_histogram(loaded.scores(), summary));
  write_out_unit(report_unit, statement::report_write_out);
}

class CommandRun {
 public:
  explicit CommandRun(const CommandLine& line, std::vector<sys::SystemName> data_files)
      : line_(line), data_files_(std::move(data_files)) {
    // Every data file's name and identity, taken once: each file to be written
    // is then checked against all of them in constant time.
    for (const sys::SystemName& data : data_files_) {
      data_names_.insert(data.spelled);
      sys::FileIdentity identity;
      if (sys::file_identity(data.spelled, identity)) data_identities_.insert(identity);
    }
    std::vector<std::string> cut_digits;
    for (const BandCut& cut : line_.bands) {
      cuts_.push_back(cut.value);
      cut_digits.push_back(cut.label);
    }
    band_labels_ = band_labels(cut_digits);
  }

  int run() {
    catch_failures(true);
    for (const sys::SystemName& name : data_files_) {
      if (!do_file(name)) status_ = kSomeFileFailed;
    }
    if (line_.summary_file) write_summary_table();
    if (line_.html_file) write_chart_page();
    catch_failures(false);
    return status_;
  }

 private:
  // True when the report (and the per-student file, when asked for) was written.
  bool do_file(const sys::SystemName& name) {
    const std::optional<DataFile> file = plan_report(name);
    if (!file) {
      say_failed(name, "名前にドット\".\"がないので、得点分布ファイルの名前が作れません"_sj);
      return false;
    }
    // A data file is never written: not as its own report, nor as another's.
    if (names_a_data_file(file->report.spelled)) {
      say_failed(name, same_name(file->report, name)
                           ? "得点分布ファイルの名前がデータファイル自身と同じなので、書き出しません"_sj
                           : "得点分布ファイルの名前がほかのデータファイルと同じなので、書き出しません"_sj);
      return false;
    }
    if (line_.students && names_a_data_file(file->students.spelled)) {
      say_failed(name, same_name(file->students, name)
                           ? "個人別ファイルの名前がデータファイル自身と同じなので、書き出しません"_sj
                           : "個人別ファイルの名前がほかのデータファイルと同じなので、書き出しません"_sj);
      return false;
    }
    if (line_.frequency && names_a_data_file(file->frequency.spelled)) {
      say_failed(name, same_name(file->frequency, name)
                           ? "度数分布表の名前がデータファイル自身と同じなので、書き出しません"_sj
                           : "度数分布表の名前がほかのデータファイルと同じなので、書き出しません"_sj);
      return false;
    }

    // One table serves every file: a new one for each would cost more than its scores.
    LoadedScores& loaded = loaded_;
    loaded.clear();
    DataRows rows;
    if (!load(name, loaded, line_.students ? &rows : nullptr)) return false;

    const std::span<const float> scores = loaded.scores();
    const Summary summary = summarize(scores);
    const std::vector<float> deviations = deviation_values(scores, summary);
    const BlockTable table(scores, deviations, summary, range_for(scores, summary));

    // Both files are complete under their temporary names before either
    // takes its own, so a failed write of one leaves neither replaced (only a
    // refused rename of the second comes after the first is in place).
    ReplacementFile report;
    if (!write_report_file(*file, loaded, summary, table, report)) return false;
    ReplacementFile students;
    if (line_.students && !write_students_file(*file, loaded, rows, summary, students)) {
      abandon_replacement(report);
      return false;
    }
    ReplacementFile frequency;
    if (line_.frequency && !write_frequency_file(*file, loaded, summary, table, frequency)) {
      abandon_replacement(report);
      if (line_.students) abandon_replacement(students);
      return false;
    }
    sys::Error error;
    if (!finish_replacement(report, error)) {
      if (line_.students) abandon_replacement(students);
      if (line_.frequency) abandon_replacement(frequency);
      say_failed(name, std::string("得点分布ファイルを書き出せません: "_sj) + sys::describe(error));
      return false;
    }
    if (line_.students && !finish_replacement(students, error)) {
      if (line_.frequency) abandon_replacement(frequency);
      say_failed(name, std::string("個人別ファイルを書き出せません: "_sj) + sys::describe(error));
      return false;
    }
    if (line_.frequency && !finish_replacement(frequency, error)) {
      say_failed(name, std::string("度数分布表を書き出せません: "_sj) + sys::describe(error));
      return false;
    }

    ClassFigures figures = class_figures(scores, loaded.rejected, cuts_);
    figures.data_file = sys::shown_name(name);
    figures.report_file = sys::shown_name(file->report);
    std::string written = figures.report_file;
    written += ": 受験者数 "_sj;
    written += std::to_string(figures.examinees);
    written += ", エラー/欠席 "_sj;
    written += std::to_string(figures.rejected);
    written += ", 平均点 "_sj;
    written += fixed_digits(summary.mean, kMeanSdDecimals);
    written += ", 標準偏差 "_sj;
    written += fixed_digits(summary.sd, kMeanSdDecimals);
    // A line the console refuses leaves the run short of what it promised.
    if (!say(sys::standard_output(), written)) status_ = kSomeFileFailed;
    if (line_.html_file) {
      charts_.push_back({sys::unicode_name(name), sys::unicode_name(file->report), figures, block_chart(table),
                         page_frequency_rows(table, loaded.count)});
    }
    pool_.insert(pool_.end(), scores.begin(), scores.end());
    pool_rejected_ += loaded.rejected;
    rows_.push_back(std::move(figures));
    return true;
  }

  // Writes the report under a temporary name; `report` is left open for
  // finish_replacement. False, with the temporary file gone, on a failure.
  bool write_report_file(const DataFile& file, const LoadedScores& loaded, const Summary& summary,
                         const BlockTable& table, ReplacementFile& report) {
    sys::Error error;
    if (!begin_replacement(file.report.spelled, report, error)) {
      say_failed(file.name, std::string("得点分布ファイルを作れません: "_sj) + sys::describe(error));
      return false;
    }
    try {
      connect_handle(report_unit, sys::shown_name(file.report), report.handle, sys::Access::write);
      write_report(file.shown_report_name, loaded, summary, table);
      report.handle = release_unit(report_unit);
    } catch (const UnitFailure& failure) {
      drop_unit(report_unit);
      report.handle = -1;
      abandon_replacement(report);
      say_failed(file.name, std::string("得点分布ファイルを書き出せません: "_sj) + failure.message);
      return false;
    }
    return true;
  }

  // The same for the per-student file.
  bool write_students_file(const DataFile& file, const LoadedScores& loaded, const DataRows& rows,
                           const Summary& summary, ReplacementFile& students) {
    const std::span<const float> scores = loaded.scores();
    std::vector<float> deviations;
    deviations.reserve(scores.size());
    for (float x : scores) deviations.push_back(histogram_deviation(x, summary));
    const std::vector<std::int32_t> score_ranks = ranks(scores);
    std::vector<std::int32_t> bands;
    if (!cuts_.empty()) {
      bands.reserve(scores.size());
      for (float x : scores) bands.push_back(band_of(x, cuts_));
    }
    const StudentColumns columns{scores, deviations, score_ranks, bands, band_labels_};

    sys::Error error;
    if (!begin_replacement(file.students.spelled, students, error)) {
      say_failed(file.name, std::string("個人別ファイルを作れません: "_sj) + sys::describe(error));
      return false;
    }
    const bool written = write_student_results(rows, columns, [&](std::string_view piece) {
      return sys::write_all(students.handle, piece.data(), piece.size(), error);
    });
    if (!written) {
      abandon_replacement(students);
      say_failed(file.name, std::string("個人別ファイルを書き出せません: "_sj) + sys::describe(error));
      return false;
    }
    return true;
  }

  // The same for the frequency table file.
  bool write_frequency_file(const DataFile& file, const LoadedScores& loaded, const Summary& summary,
                            const BlockTable& table, ReplacementFile& frequency) {
    sys::Error error;
    if (!begin_replacement(file.frequency.spelled, frequency, error)) {
      say_failed(file.name, std::string("度数分布表を作れません: "_sj) + sys::describe(error));
      return false;
    }
    const bool written = write_frequency_table(table, loaded.count, score_histogram(loaded.scores(), summary),
                                               [&](std::string_view piece) {
                                                 return sys::write_all(frequency.handle, piece.data(), piece.size(), error);
                                               });
    if (!written) {
      abandon_replacement(frequency);
      say_failed(file.name, std::string("度数分布表を書き出せません: "_sj) + sys::describe(error));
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

  bool load(const sys::SystemName& name, LoadedScores& loaded, DataRows* rows) {
    sys::Handle handle = 0;
    sys::Error error;
    if (!sys::open_system_name(name, sys::Access::read, false, handle, error)) {
      say_failed(name, open_failure(error));
      return false;
    }
    bool full = false;
    try {
      connect_handle(data_unit, sys::shown_name(name), handle, sys::Access::read);
      full = !load_scores(unit_input(data_unit), loaded, rows);
      close_unit(data_unit);
    } catch (const UnitFailure& failure) {
      drop_unit(data_unit);
      say_failed(name, std::string("読めません: "_sj) + failure.message);
      return false;
    }
    if (full) {
      say_failed(name, "得点が多すぎます (1つのファイルに9999個まで)"_sj);
      return false;
    }
    return true;
  }

  static std::string open_failure(sys::Error error) {
    switch (sys::kind_of(error)) {
      case sys::ErrorKind::not_found: return std::string("ファイルがありません"_sj);
      case sys::ErrorKind::permission: return std::string("読む許可がありません"_sj);
      case sys::ErrorKind::is_directory: return std::string("フォルダです"_sj);
      default: return std::string("開けません: "_sj) + sys::describe(error);
    }
  }

  BlockRange range_for(std::span<const float> scores, const Summary& summary) const {
    const float proposed_high = proposed_range_high(summary.top);
    RangeAnswer range{0.0f, proposed_high, false};
    std::optional<AutoBlocks> chosen;
    if (line_.auto_blocks) chosen = auto_blocks(scores);
    const std::optional<std::string>& range_answer = chosen ? std::optional(chosen->range_answer) : line_.range_answer;
    const std::optional<std::string>& blocks_answer = chosen ? std::optional(chosen->blocks_answer) : line_.blocks_answer;
    if (range_answer) range = range_from_answer(answer_line(*range_answer).data(), proposed_high);
    const std::int32_t blocks =
        blocks_answer ? blocks_from_answer_line(answer_line(*blocks_answer).data()) : blocks_from_answer(0.0f);
    return divide_range(range.low, range.high, blocks);
  }

  void write_summary_table() {
    ClassFigures all = class_figures(pool_, pool_rejected_, cuts_);
    all.data_file = std::string(all_files_label());
    rows_.push_back(std::move(all));
    write_whole_file(*line_.summary_file, comparison_table(rows_, band_labels_), "集計表を書き出せません: "_sj);
  }

  // Writes `bytes` as the file `name`, replacing it only once complete; a
  // failure is said with `failed` and fails the run.
  void write_whole_file(const std::string& name, const std::string& bytes, std::string_view failed) {
    ReplacementFile file;
    sys::Error error;
    bool written = begin_replacement(name, file, error);
    if (written && !sys::write_all(file.handle, bytes.data(), bytes.size(), error)) {
      abandon_replacement(file);
      written = false;
    }
    if (written && finish_replacement(file, error)) return;
    say_failed(sys::SystemName{name}, std::string(failed) + sys::describe(error));
    status_ = kSomeFileFailed;
  }

  bool names_a_data_file(const std::string& target) const {
    if (data_names_.contains(target)) return true;
    sys::FileIdentity identity;
    return sys::file_identity(target, identity) && data_identities_.contains(identity);
  }

  // The page of charts, replaced like a report: only once it is complete.
  void write_chart_page() {
    ChartPageContent content;
    if (line_.title) content.title = sys::unicode_name(sys::SystemName{*line_.title});
    content.classes = std::move(charts_);
    if (data_files_.size() > 1) content.all = class_figures(pool_, pool_rejected_, cuts_);
    std::vector<std::string> cut_digits;
    for (const BandCut& cut : line_.bands) {
      content.cuts.push_back({cut.value, cut.label});
      cut_digits.push_back(cut.label);
    }
    content.band_labels = band_labels_utf8(cut_digits);
    write_whole_file(*line_.html_file, chart_page(content), "HTML ファイルを書き出せません: "_sj);
  }

  struct IdentityHash {
    std::size_t operator()(const sys::FileIdentity& id) const {
      return std::hash<std::uint64_t>()(id.file) ^ (std::hash<std::uint64_t>()(id.volume) << 1);
    }
  };

  const CommandLine& line_;
  std::vector<sys::SystemName> data_files_;
  std::unordered_set<std::string> data_names_;
  std::unordered_set<sys::FileIdentity, IdentityHash> data_identities_;
  std::vector<float> cuts_;  // of the grade bands, rising; none without them
  std::vector<std::string> band_labels_;
  std::vector<ClassFigures> rows_;
  std::vector<ChartClass> charts_;  // with --html: each written report's figures and chart
  LoadedScores loaded_;
  std::vector<float> pool_;
  std::int32_t pool_rejected_ = 0;
  int status_ = kWritten;
};

}  // namespace

int run_command_line(std::span<const sys::SystemName> arguments) {
  std::vector<std::string_view> spelled;
  for (const sys::SystemName& argument : arguments) spelled.push_back(argument.spelled);
  CommandLine line;
  UsageError error;
  if (!parse_command_line(spelled, line, error)) {
    std::string message(kProgramName);
    message += ": ";
    message += usage_problem_text(error.problem);
    if (!error.argument.empty()) message += ": " + sys::shown_name(sys::SystemName{error.argument});
    say(sys::standard_error(), message);
    sys::Error ignored;
    sys::write_console_text(sys::standard_error(), std::string(usage_text()), ignored);
    return kUsageError;
  }
  if (line.request != CommandLine::Request::run) {
    const std::string_view text = line.request == CommandLine::Request::help ? usage_text() : version_line();
    sys::Error refused;
    return sys::write_console_text(sys::standard_output(), text, refused) ? kWritten : kSomeFileFailed;
  }

  std::vector<sys::SystemName> data_files;
  for (const std::string& file : line.data_files) data_files.push_back(sys::SystemName{file});
  if (line.summary_file) {
    const std::string& table = *line.summary_file;
    for (const sys::SystemName& data : data_files) {
      if (data.spelled == table || sys::same_file(data.spelled, table)) {
        say_failed(sys::SystemName{table}, "集計表の名前がデータファイルと同じなので、何も書き出しません"_sj);
        return kUsageError;
      }
      const std::optional<DataFile> file = plan_report(data);
      if (file && (file->report.spelled == table || sys::same_file(file->report.spelled, table))) {
        say_failed(sys::SystemName{table}, "集計表の名前が得点分布ファイルと同じなので、何も書き出しません"_sj);
        return kUsageError;
      }
      if (file && line.students &&
          (file->students.spelled == table || sys::same_file(file->students.spelled, table))) {
        say_failed(sys::SystemName{table}, "集計表の名前が個人別ファイルと同じなので、何も書き出しません"_sj);
        return kUsageError;
      }
      if (file && line.frequency &&
          (file->frequency.spelled == table || sys::same_file(file->frequency.spelled, table))) {
        say_failed(sys::SystemName{table}, "集計表の名前が度数分布表と同じなので、何も書き出しません"_sj);
        return kUsageError;
      }
    }
  }
  if (line.html_file) {
    const std::string& page = *line.html_file;
    const bool is_table =
        line.summary_file && (*line.summary_file == page || sys::same_file(*line.summary_file, page));
    for (const sys::SystemName& data : data_files) {
      const std::optional<DataFile> file = plan_report(data);
      const bool is_data = data.spelled == page || sys::same_file(data.spelled, page);
      const bool is_report = file && (file->report.spelled == page || sys::same_file(file->report.spelled, page));
      const bool is_frequency = file && line.frequency &&
                                (file->frequency.spelled == page || sys::same_file(file->frequency.spelled, page));
      if (is_data || is_report || is_table || is_frequency) {
        say_failed(sys::SystemName{page},
                   is_data        ? "HTML ファイルの名前がデータファイルと同じなので、何も書き出しません"_sj
                   : is_report    ? "HTML ファイルの名前が得点分布ファイルと同じなので、何も書き出しません"_sj
                   : is_frequency ? "HTML ファイルの名前が度数分布表と同じなので、何も書き出しません"_sj
                                  : "HTML ファイルの名前が集計表と同じなので、何も書き出しません"_sj);
        return kUsageError;
      }
    }
  }
  return CommandRun(line, std::move(data_files)).run();
}

}  // namespace sd
