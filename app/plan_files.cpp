#include "app/plan_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/console_lines.h"
#include "app/file_bytes.h"
#include "dialogue/file_names.h"
#include "encoding/cp932.h"
#include "encoding/cp932_names.h"
#include "output/page/chart_page.h"
#include "output/tables/comparison_table.h"
#include "output/workbook/workbook_mark.h"

namespace sd {

namespace {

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

// A table and a page tell themselves by their first kilobytes.
constexpr std::size_t kLookedForText = 4096;

// Whether the existing regular file `name` is one this program wrote; none
// when that cannot be told (a file that cannot be read is not known to be ours).
using OwnFileTest = std::optional<bool> (*)(sys::System& system, const std::string& name);

template <bool (*written_by_program)(std::string_view)>
std::optional<bool> text_by_program(sys::System& system, const std::string& name) {
  const std::optional<std::string> start = first_bytes(system, name, kLookedForText);
  if (!start) return std::nullopt;
  // An empty file holds nothing to lose.
  return start->empty() || written_by_program(*start);
}

// A workbook tells itself by its zip directory, at the end of the file.
std::optional<bool> workbook_by_program(sys::System& system, const std::string& name) {
  sys::Handle handle = 0;
  sys::Error error;
  if (!system.open_system_name(sys::SystemName{name}, sys::Access::read, false, handle, error))
    return sys::kind_of(error) == sys::ErrorKind::in_use ? std::optional<bool>(true) : std::nullopt;
  std::uint64_t size = 0;
  std::optional<bool> ours;
  if (system.file_size(handle, size, error)) {
    FileBytes bytes(system, handle, size);
    ours = size == 0 || is_program_workbook(bytes);
    if (bytes.refusal()) ours.reset();
  }
  system.close_file(handle, error);
  return ours;
}

PlannedOption planned_option(sys::System& system, std::string_view option, std::string_view what, const std::string& name,
                             OwnFileTest written_by_program) {
  PlannedOption planned{std::string(option), std::string(what), planned_name(system, sys::SystemName{name}), false};
  if (planned.file.facts.kind == sys::FileKind::regular)
    planned.written_by_program = written_by_program(system, planned.file.facts.target).value_or(false);
  return planned;
}

// A name in the system's spelling from a code page 932 text (a heading).
std::string system_spelling(std::string_view cp932) {
  std::string spelled;
  if (!utf8_from_cp932(cp932, spelled)) return std::string(cp932);
  return spelled;
}

}  // namespace

PlannedName planned_name(sys::System& system, const sys::SystemName& name) {
  return PlannedName{name.spelled, shown(name), system.name_facts(name.spelled)};
}

OutputPlan make_plan(sys::System& system, const CommandLine& line, std::span<const sys::SystemName> data_files) {
  OutputPlan plan;
  for (const sys::SystemName& name : data_files) {
    PlannedData data;
    data.data = planned_name(system, name);
    plan.data.push_back(std::move(data));
  }
  if (line.summary_file)
    plan.options.push_back(planned_option(system, "--summary", "集計表"_sj, *line.summary_file,
                                                 text_by_program<is_comparison_table>));
  if (line.html_file)
    plan.options.push_back(planned_option(system, "--html", "HTML ファイル"_sj, *line.html_file,
                                                 text_by_program<is_chart_page>));
  if (line.xlsx_file)
    plan.options.push_back(
        planned_option(system, "--xlsx", "ワークブック"_sj, *line.xlsx_file, workbook_by_program));
  return plan;
}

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

}  // namespace sd
