#include "dialogue/file_names.h"

#include <cstddef>
#include <string_view>

#include "records/program_layouts.h"
#include "records/statements.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::size_t kNameBytes = 256;
constexpr std::string_view kReportSuffix = "tbl.txt";

[[noreturn]] void refuse_name_without_dot() {
  static const Layout no_dot(layouts::no_dot);
  static const Layout rename(layouts::no_dot_rename);
  write_record(console_out, no_dot, statement::no_dot);
  write_record(console_out, rename, statement::no_dot_rename);
  read_line(statement::no_dot_wait);
  stop_run();
}

}  // namespace

FileNames ask_file_names() {
  static const Layout prompt(layouts::name_prompt);
  write_record(console_out, prompt, statement::name_prompt);
  char name[kNameBytes];
  read_line(name, kNameBytes, statement::name_answer);

  const std::string_view answer(name, kNameBytes);
  const std::size_t dot = answer.find('.');
  // A dot beyond byte 249 leaves no room for the report suffix: refused like a name without one.
  if (dot == std::string_view::npos || dot + 1 + kReportSuffix.size() > kNameBytes) refuse_name_without_dot();

  FileNames names{std::string(answer), std::string(answer.substr(0, dot + 1))};
  names.report_file += kReportSuffix;
  return names;
}

}  // namespace sd
