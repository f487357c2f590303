#include "driver/command_run.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/file_names.h"
#include "dialogue/range_questions.h"
#include "driver/command_line.h"
#include "driver/load_scores.h"
#include "driver/output_plan.h"
#include "page/chart_page.h"
#include "records/report_records.h"
#include "stats/auto_blocks.h"
#include "stats/block_table.h"
#include "stats/chart_outline.h"
#include "stats/data_rows.h"
#include "stats/grade_bands.h"
#include "stats/ranks.h"
#include "stats/score_histogram.h"
#include "stats/scores.h"
#include "stats/summary.h"
#include "tables/band_labels.h"
#include "tables/comparison_table.h"
#include "tables/frequency_table.h"
#include "tables/student_results.h"
#include "textio/cp932.h"
#include "textio/handle_source.h"
#include "textio/record_sinks.h"
#include "textio/replacement_file.h"
#include "textio/table_digits.h"
#include "textio/visible_name.h"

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

// How the console shows a name: code page 932, control characters made visible.
std::string shown(const sys::SystemName& name) { return visible_name(sys::shown_name(name)); }

void say_failed(std::string_view shown_file, std::string_view reason) {
  std::string line(kProgramName);
  line += ": ";
  line += shown_file;
  line += ": ";
  line += reason;
  say(sys::standard_error(), line);
}

PlannedName planned_name(const sys::SystemName& name) {
  return PlannedName{name.spelled, shown(name), sys::name_facts(name.spelled)};
}

// A report's name by the dialogue's rule, in the data file's folder; the
// per-student file and the frequency table are named by the same rule with
// their own suffixes.
void plan_outputs(PlannedData& data, const CommandLine& line) {
  const sys::SystemName name{data.data.spelled};
  const std::size_t start = sys::own_name_start(name);
  const std::optional<std::string> report_own = report_name_for(name.spelled.substr(start));
  if (!report_own) {
    data.fate = PlannedData::Fate::refused;
    data.refusal = "名前にドット\".\"がないので、得点分布ファイルの名前が作れません"_sj;
    return;
  }
  const std::string report = name.spelled.substr(0, start) + *report_own;
  data.report = planned_name(sys::SystemName{report});
  data.report_heading_name = *report_name_for(sys::shown_name(sys::SystemName{name.spelled.substr(start)}));
  const std::string stem = report.substr(0, report.size() - kReportSuffix.size());
  if (line.students) data.students = planned_name(sys::SystemName{stem + std::string(kStudentsSuffix)});
  if (line.frequency) data.frequency = planned_name(sys::SystemName{stem + std::string(kFrequencySuffix)});
}

// The first bytes of an existing regular file, to tell whether this program
// wrote it; none when it cannot be read.
std::optional<std::string> first_bytes(const std::string& name) {
  constexpr std::size_t kLooked = 4096;
  std::string bytes(kLooked, '\0');
  sys::Handle handle = 0;
  sys::Error error;
  if (!sys::open_system_name(sys::SystemName{name}, sys::Access::read, false, handle, error)) return std::nullopt;
  std::size_t taken = 0;
  while (taken < kLooked) {
    const long n = sys::read_bytes(handle, bytes.data() + taken, kLooked - taken, error);
    if (n <= 0) break;
    taken += static_cast<std::size_t>(n);
  }
  sys::close_file(handle, error);
  bytes.resize(taken);
  return bytes;
}

PlannedOption planned_option(std::string_view option, std::string_view what, const std::string& name,
                             bool (*written_by_program)(std::string_view)) {
  PlannedOption planned{std::string(option), std::string(what), planned_name(sys::SystemName{name}), false};
  if (planned.file.facts.kind == sys::FileKind::regular) {
    const std::optional<std::string> start = first_bytes(planned.file.facts.target);
    // An empty file holds nothing to lose; one that cannot be read is not known to be ours.
    planned.written_by_program = start && (start->empty() || written_by_program(*start));
  }
  return planned;
}

OutputPlan make_plan(const CommandLine& line, std::span<const sys::SystemName> data_files) {
  OutputPlan plan;
  for (const sys::SystemName& name : data_files) {
    PlannedData data;
    data.data = planned_name(name);
    plan_outputs(data, line);
    plan.data.push_back(std::move(data));
  }
  if (line.summary_file)
    plan.options.push_back(planned_option("--summary", "集計表"_sj, *line.summary_file, is_comparison_table));
  if (line.html_file)
    plan.options.push_back(planned_option("--html", "HTML ファイル"_sj, *line.html_file, is_chart_page));
  return plan;
}

class CommandRun {
 public:
  CommandRun(const CommandLine& line, OutputPlan plan) : line_(line), plan_(std::move(plan)) {
    std::vector<std::string> cut_digits;
    for (const BandCut& cut : line_.bands) {
      cuts_.push_back(cut.value);
      cut_digits.push_back(cut.label);
    }
    band_labels_ = band_labels(cut_digits);
  }

  int run() {
    std::size_t written = 0;
    for (const PlannedData& data : plan_.data) {
      switch (data.fate) {
        case PlannedData::Fate::same_as_earlier:
          say_failed(data.data.shown, std::string("データファイル "_sj) + plan_.data[data.earlier].data.shown +
                                          std::string(" と同じファイルなので、1度だけ読みます"_sj));
          break;
        case PlannedData::Fate::refused:
          say_failed(data.data.shown, data.refusal);
          status_ = kSomeFileFailed;
          break;
        case PlannedData::Fate::write:
          if (do_file(data)) {
            ++written;
          } else {
            status_ = kSomeFileFailed;
          }
          break;
      }
    }
    // With no report written, an older table and page stay as they are.
    if (written == 0) {
      for (const PlannedOption& option : plan_.options)
        say_failed(option.file.shown, std::string("書き出せたデータファイルがないので、"_sj) + option.what +
                                          std::string("は書き出しません"_sj));
      return kSomeFileFailed;
    }
    for (const PlannedOption& option : plan_.options) {
      if (option.option == "--summary") write_summary_table(option);
      if (option.option == "--html") write_chart_page(option);
    }
    return status_;
  }

 private:
  // True when the report (and the per-student file, when asked for) was written.
  bool do_file(const PlannedData& data) {
    // One table serves every file: a new one for each would cost more than its scores.
    LoadedScores& loaded = loaded_;
    loaded.clear();
    DataRows rows;
    if (!load(data.data, loaded, line_.students ? &rows : nullptr)) return false;

    const std::span<const float> scores = loaded.scores();
    const Summary summary = summarize(scores);
    const std::vector<float> deviations = deviation_values(scores, summary);
    const BlockTable table(scores, deviations, summary, range_for(scores, summary));

    // Every file of the data file is complete under its temporary name before
    // any takes its own; then all take their names, or none does.
    std::vector<ReplacementFile> files;
    std::vector<std::string_view> kinds;  // for the message when one fails
    const auto abandon_all = [&] {
      for (ReplacementFile& file : files) abandon_replacement(file);
      return false;
    };
    files.emplace_back();
    kinds.push_back("得点分布ファイル"_sj);
    const ReportContent content{data.report_heading_name, loaded.count, loaded.rejected, scores, summary, table};
    if (!write_report_file(data, content, files.back())) return false;
    if (data.students) {
      files.emplace_back();
      kinds.push_back("個人別ファイル"_sj);
      if (!write_students_file(data, loaded, rows, summary, files.back())) {
        files.pop_back();
        return abandon_all();
      }
    }
    if (data.frequency) {
      files.emplace_back();
      kinds.push_back("度数分布表"_sj);
      const ScoreHistogram histogram = score_histogram(scores, summary);
      const bool written = write_piecewise(data, *data.frequency, kinds.back(), files.back(), [&](const auto& sink) {
        return write_frequency_table(table, loaded.count, histogram, sink);
      });
      if (!written) {
        files.pop_back();
        return abandon_all();
      }
    }
    sys::Error error;
    std::size_t failed = 0;
    if (!finish_replacements(files, error, failed)) {
      say_failed(data.data.shown, std::string(kinds[std::min(failed, kinds.size() - 1)]) +
                                      std::string("を書き出せません: "_sj) + sys::describe(error));
      return false;
    }

    ClassFigures figures = class_figures(scores, loaded.rejected, cuts_);
    figures.data_file = data.data.shown;
    figures.report_file = data.report->shown;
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
      charts_.push_back({sys::unicode_name(sys::SystemName{data.data.spelled}),
                         sys::unicode_name(sys::SystemName{data.report->spelled}), figures, block_chart(table),
                         page_frequency_rows(table, loaded.count)});
    }
    pool_.insert(pool_.end(), scores.begin(), scores.end());
    pool_rejected_ += loaded.rejected;
    rows_.push_back(std::move(figures));
    return true;
  }

  // Writes the report under a temporary name; `report` is left open for
  // finish_replacement. False, with the temporary file gone, on a failure.
  bool write_report_file(const PlannedData& data, const ReportContent& content, ReplacementFile& report) {
    sys::Error error;
    if (!begin_replacement(data.report->facts.target, report, error)) {
      say_failed(data.data.shown, std::string("得点分布ファイル"_sj) + creation_failure(error));
      return false;
    }
    FileSink sink(report.handle);
    write_report(sink, content);
    std::string problem;
    if (!sink.finish(problem)) {
      abandon_replacement(report);
      say_failed(data.data.shown, std::string("得点分布ファイルを書き出せません: "_sj) + problem);
      return false;
    }
    return true;
  }

  // The same for the per-student file.
  bool write_students_file(const PlannedData& data, const LoadedScores& loaded, const DataRows& rows,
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
    return write_piecewise(data, *data.students, "個人別ファイル"_sj, students,
                           [&](const auto& sink) { return write_student_results(rows, columns, sink); });
  }

  // Writes a file beside the report under a temporary name, from a writer
  // that hands its bytes to a sink in pieces; `file` is left open for the
  // replacement. False, with the temporary file gone, on a failure.
  template <class Writer>
  bool write_piecewise(const PlannedData& data, const PlannedName& name, std::string_view kind,
                       ReplacementFile& file, const Writer& writer) {
    sys::Error error;
    if (!begin_replacement(name.facts.target, file, error)) {
      say_failed(data.data.shown, std::string(kind) + creation_failure(error));
      return false;
    }
    const std::function<bool(std::string_view)> sink = [&](std::string_view piece) {
      return sys::write_all(file.handle, piece.data(), piece.size(), error);
    };
    if (!writer(sink)) {
      abandon_replacement(file);
      say_failed(data.data.shown, std::string(kind) + std::string("を書き出せません: "_sj) + sys::describe(error));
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

  bool load(const PlannedName& name, LoadedScores& loaded, DataRows* rows) {
    sys::Handle handle = 0;
    sys::Error error;
    if (!sys::open_system_name(sys::SystemName{name.spelled}, sys::Access::read, false, handle, error)) {
      say_failed(name.shown, open_failure(error));
      return false;
    }
    HandleSource source(handle);
    const bool full = !load_scores(source, loaded, rows);
    sys::close_file(handle, error);
    // A read that the system refused is no end of the data.
    if (source.refused()) {
      say_failed(name.shown, std::string("読めません: "_sj) + sys::describe(source.error()));
      return false;
    }
    if (full) {
      say_failed(name.shown, "得点が多すぎます (1つのファイルに9999個まで)"_sj);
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

  void write_summary_table(const PlannedOption& option) {
    ClassFigures all = class_figures(pool_, pool_rejected_, cuts_);
    all.data_file = std::string(all_files_label());
    rows_.push_back(std::move(all));
    write_whole_file(option, comparison_table(rows_, band_labels_));
  }

  // The page of charts, replaced like a report: only once it is complete.
  void write_chart_page(const PlannedOption& option) {
    ChartPageContent content;
    if (line_.title) content.title = sys::unicode_name(sys::SystemName{*line_.title});
    content.classes = std::move(charts_);
    if (plan_.data.size() > 1) content.all = class_figures(pool_, pool_rejected_, cuts_);
    std::vector<std::string> cut_digits;
    for (const BandCut& cut : line_.bands) {
      content.cuts.push_back({cut.value, cut.label});
      cut_digits.push_back(cut.label);
    }
    content.band_labels = band_labels_utf8(cut_digits);
    write_whole_file(option, chart_page(content));
  }

  // Writes `bytes` as the option's file, replacing it only once complete; a
  // failure is said and fails the run.
  void write_whole_file(const PlannedOption& option, const std::string& bytes) {
    ReplacementFile file;
    sys::Error error;
    const bool begun = begin_replacement(option.file.facts.target, file, error);
    if (begun && sys::write_all(file.handle, bytes.data(), bytes.size(), error) && finish_replacement(file, error))
      return;
    if (begun) abandon_replacement(file);
    const bool refused = !begun && sys::kind_of(error) == sys::ErrorKind::permission;
    say_failed(option.file.shown, option.what + (refused ? creation_failure(error)
                                                         : std::string("を書き出せません: "_sj) + sys::describe(error)));
    status_ = kSomeFileFailed;
  }

  const CommandLine& line_;
  OutputPlan plan_;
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
    if (!error.argument.empty()) message += ": " + shown(sys::SystemName{error.argument});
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
  OutputPlan plan = make_plan(line, data_files);
  if (const std::optional<std::string> fault = check_plan(plan)) {
    say(sys::standard_error(), std::string(kProgramName) + ": " + *fault);
    return kUsageError;
  }
  // Ctrl-C and the like leave no temporary file behind.
  sys::on_interruption(remove_temporary_files);
  return CommandRun(line, std::move(plan)).run();
}

}  // namespace sd
