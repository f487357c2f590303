/*
 * Turns the typed data file's name into the report's name, and stops the run at the console when
 * no report name can be made.
 */
#include "dialogue/file_names.h"

#include <cstddef>
#include <string_view>

#include "output/report/program_layouts.h"
#include "output/report/statements.h"
#include "layout/record_writer.h"
#include "layout/units.h"

namespace sd {

namespace {

[[noreturn]] void refuse_name_without_dot() {
  constexpr const auto& no_dot = fixed_layout<layouts::no_dot>;
  constexpr const auto& rename = fixed_layout<layouts::no_dot_rename>;
  write_record(console_out, no_dot, statement::no_dot);
  write_record(console_out, rename, statement::no_dot_rename);
  read_line(statement::no_dot_wait);
  stop_run();
}

}  // namespace

std::optional<std::string> report_name_for(std::string_view data_name) {
  // Only the first kNameBytes bytes are searched, and only for the first dot. Example:
  // "class1.dat" gives "class1.tbl.txt".
  const std::size_t dot = data_name.substr(0, kNameBytes).find('.');
  // A dot beyond byte 249 leaves no room for the report suffix: no name, as without a dot.
  if (dot == std::string_view::npos || dot + 1 + kReportSuffix.size() > kNameBytes) return std::nullopt;
  std::string report(data_name.substr(0, dot + 1));
  report += kReportSuffix;
  return report;
}

FileNames ask_file_names() {
  constexpr const auto& prompt = fixed_layout<layouts::name_prompt>;
  write_record(console_out, prompt, statement::name_prompt);
  char name[kNameBytes];
  read_line(name, kNameBytes, statement::name_answer);

  // The whole buffer is taken as the answer, so the data file's name keeps all kNameBytes bytes
  // that the read left there.
  const std::string_view answer(name, kNameBytes);
  std::optional<std::string> report = report_name_for(answer);
  // refuse_name_without_dot never returns, so the dereference below runs only when a name was
  // made.
  if (!report) refuse_name_without_dot();
  return FileNames{std::string(answer), std::move(*report)};
}

}  // namespace sd
