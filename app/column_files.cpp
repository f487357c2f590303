#include "app/column_files.h"

#include <algorithm>
#include <functional>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "app/class_students.h"
#include "encoding/cp932.h"
#include "layout/record_sinks.h"
#include "output/report/report_records.h"
#include "output/tables/frequency_table.h"
#include "platform/replacement_file.h"

namespace sd {

namespace {

// The per-student rows the workbook takes: a sheet holds 1048576 rows, and
// memory stays bounded whatever the size of the data file.
constexpr std::size_t kMostSheetRows = 1000000;

using Sink = std::function<bool(std::string_view)>;

// The most files a column has: the report, the per-student file and the frequency table.
constexpr std::size_t kMostColumnFiles = 3;

// The files of one column, each complete under its temporary name, for
// putting them all in place; a failure abandons them all, and so does an
// exception (memory that ran out) that leaves them unfinished.
struct Replacements {
  sys::System& system;
  std::vector<ReplacementFile> files;
  std::vector<std::string_view> kinds;
  std::string_view writing;  // the kind of the file being written, for a failure that names it

  explicit Replacements(sys::System& s) : system(s) {
    // Room made before any file is begun: keeping one never asks for memory.
    files.reserve(kMostColumnFiles);
    kinds.reserve(kMostColumnFiles);
  }
  Replacements(const Replacements&) = delete;
  Replacements& operator=(const Replacements&) = delete;
  ~Replacements() {
    for (ReplacementFile& file : files) abandon_replacement(system, file);
  }

  // Begins `file` under a temporary name beside `name`'s target.
  std::optional<WriteFailure> begin(const PlannedName& name, std::string_view kind, ReplacementFile& file) {
    writing = kind;
    sys::Error error;
    if (begin_replacement(system, name.facts.target, file, error)) return std::nullopt;
    return abandon(creation_failure(kind, error));
  }
  // The begun `file` could not be written: it goes, with every file kept.
  std::optional<WriteFailure> give_up(ReplacementFile& file, WriteFailure failure) {
    abandon_replacement(system, file);
    return abandon(std::move(failure));
  }
  // The begun `file` is complete.
  void keep(ReplacementFile& file, std::string_view kind) {
    files.push_back(std::move(file));
    kinds.push_back(kind);
    file = ReplacementFile{};  // the column's list alone holds it now
  }
  // Every file took its name or was given up: nothing is left to abandon.
  void settled() { files.clear(); }

 private:
  std::optional<WriteFailure> abandon(WriteFailure failure) {
    for (ReplacementFile& file : files) abandon_replacement(system, file);
    files.clear();
    return failure;
  }
};

// Writes `kind` beside the report, its bytes handed to `writer` through a sink.
std::optional<WriteFailure> write_piecewise(Replacements& done, const PlannedName& name, std::string_view kind,
                                            const std::function<bool(const Sink&)>& writer) {
  ReplacementFile file;
  if (auto failed = done.begin(name, kind, file)) return failed;
  const AbandonedOnUnwind unfinished(done.system, file);
  sys::Error error;
  const Sink sink = [&](std::string_view piece) { return done.system.write_all(file.handle, piece.data(), piece.size(), error); };
  if (!writer(sink)) return done.give_up(file, writing_failure(kind, error));
  done.keep(file, kind);
  return std::nullopt;
}

std::optional<WriteFailure> write_report_file(Replacements& done, const RunContext& run, std::size_t file,
                                              std::size_t subject, const ColumnFigures& figures) {
  const PlannedOutputs& outputs = run.plan.data[file].subjects[subject];
  const LoadedScores& loaded = run.lists[file].subjects[subject];
  const std::string_view kind = "得点分布ファイル"_sj;
  ReplacementFile report;
  if (auto failed = done.begin(outputs.report, kind, report)) return failed;
  const AbandonedOnUnwind unfinished(done.system, report);
  FileSink sink(run.system, report.handle);
  write_report(sink, ReportContent{outputs.report_heading_name, loaded.count, loaded.rejected, loaded.scores(),
                                   figures.summary, figures.table});
  std::string problem;
  if (!sink.finish(problem)) return done.give_up(report, writing_failure(kind, problem));
  done.keep(report, kind);
  return std::nullopt;
}

// The figures of a per-student file, from the examination.
ClassStudentFigures student_figures(const RunContext& run, std::size_t file, std::size_t subject) {
  const ExaminedColumn& examined = run.examination.classes[file][subject];
  ClassStudentFigures view{run.lists[file].subjects[subject].scores(), examined.figures.deviations, examined.ranks,
                           {}, {}, examined.bands, {}};
  if (!run.bands.cuts.empty()) view.band_names = run.bands.names;
  if (examined.year) {
    view.year_deviations = examined.year->deviations;
    view.year_ranks = examined.year->ranks;
  }
  return view;
}

// The per-student file, from the rows kept when the data file was loaded;
// with `copies`, its rows also go there, up to the rows a sheet can hold.
std::optional<WriteFailure> write_students_file(Replacements& done, const RunContext& run, std::size_t file,
                                                std::size_t subject, ColumnCopies* copies) {
  const ClassStudentFigures student = student_figures(run, file, subject);
  Table* copied = nullptr;
  if (copies != nullptr && run.line.xlsx_file) copied = &copies->students.emplace();
  bool cut = false;
  const auto writer = [&](const Sink& sink) {
    const auto keep = [&](const Row& row) {
      if (copied == nullptr) return;
      if (copied->rows.size() < kMostSheetRows) {
        copied->rows.push_back(row);
      } else {
        cut = true;
      }
    };
    return write_class_students(run.lists[file], subject, student, sink, copied ? &copied->headings : nullptr, keep);
  };
  const PlannedData& data = run.plan.data[file];
  std::optional<WriteFailure> failed = write_piecewise(done, *data.subjects[subject].students, "個人別ファイル"_sj, writer);
  if (!failed && copies != nullptr) copies->students_cut = cut;
  return failed;
}

ColumnWritten write_files(Replacements& done, const RunContext& run, std::size_t file, std::size_t subject,
                          const ColumnFigures& figures, ColumnCopies* copies) {
  const PlannedOutputs& outputs = run.plan.data[file].subjects[subject];
  const LoadedScores& loaded = run.lists[file].subjects[subject];
  if (auto failed = write_report_file(done, run, file, subject, figures)) return {failed, {}};
  if (outputs.students) {
    if (auto failed = write_students_file(done, run, file, subject, copies)) return {failed, {}};
  }
  // A row a block (at most 100000) and a row a score.
  FrequencyTable frequency;
  Table histogram;
  if (outputs.frequency || copies != nullptr) {
    frequency = frequency_table(figures.table, loaded.count);
    histogram = score_histogram_table(figures.histogram);
  }
  if (outputs.frequency) {
    const auto writer = [&](const Sink& sink) { return sink(frequency_file_bytes(frequency, histogram)); };
    if (auto failed = write_piecewise(done, *outputs.frequency, "度数分布表"_sj, writer)) return {failed, {}};
  }
  sys::Error error;
  std::size_t failed = 0;
  std::string kept_left;
  const bool finished = finish_replacements(run.system, done.files, error, failed, kept_left);
  done.settled();
  if (!finished) return {writing_failure(done.kinds[std::min(failed, done.kinds.size() - 1)], error), {}};
  if (copies != nullptr) {
    copies->frequency = std::move(frequency);
    copies->histogram = std::move(histogram);
  }
  if (!kept_left.empty()) return {{}, left_behind_failure(kept_left, error)};
  return {};
}

}  // namespace

ColumnWritten write_column_files(const RunContext& run, std::size_t file, std::size_t subject,
                                 const ColumnFigures& figures, ColumnCopies* copies) {
  Replacements done(run.system);
  try {
    return write_files(done, run, file, subject, figures, copies);
  } catch (const std::bad_alloc&) {
    // The column's files are given up (its unfinished files went as the
    // exception left them) and the memory they took is free again: the
    // run goes on with the next column.
    return {writing_failure(done.writing, out_of_memory_reason()), {}};
  }
}

}  // namespace sd
