/*
 * Writes the opening records of a run. The banner and the report's name, examinee count and
 * rejected count go to the console, and the report's heading and counts go to the report file.
 * Each record uses a fixed layout and a statement number. The console forms of the counts take the
 * bare number, and the report forms put a tab item before it.
 */
#include "output/report/opening_records.h"

#include "output/report/program_layouts.h"
#include "output/report/report_columns.h"
#include "output/report/statements.h"
#include "layout/record_writer.h"
#include "layout/units.h"

namespace sd {

void show_banner() {
  // The banner's twelve lines are in the order they are shown.
  static constexpr LayoutView lines[] = {
      fixed_layout<layouts::banner_top_rule>,       fixed_layout<layouts::banner_title>,
      fixed_layout<layouts::banner_bottom_rule>,    fixed_layout<layouts::banner_version>,
      fixed_layout<layouts::banner_data_form>,      fixed_layout<layouts::banner_no_sorting>,
      fixed_layout<layouts::banner_any_score>,      fixed_layout<layouts::banner_example_first>,
      fixed_layout<layouts::banner_example_second>, fixed_layout<layouts::banner_example_third>,
      fixed_layout<layouts::banner_example_fourth>, fixed_layout<layouts::banner_example_more>,
  };
  // Statement numbers count up from banner_first, so a line's place in the array decides its
  // number. Inserting a line shifts the numbers of every line after it.
  int statement_number = statement::banner_first;
  for (const LayoutView& line : lines) write_record(console_out, line, statement_number++);
}

void show_report_name(std::string_view report_name) {
  constexpr const auto& announcement = fixed_layout<layouts::report_announcement>;
  write_record(console_out, announcement, {item(report_name)}, statement::report_announcement);
}

void write_report_heading(RecordSink& report, std::string_view report_name) {
  constexpr const auto& heading = fixed_layout<layouts::report_heading>;
  write_record(report, heading, {item(report_name)}, statement::report_heading);
}

void show_examinee_count(std::int32_t examinees) {
  constexpr const auto& line = fixed_layout<layouts::examinees_console>;
  write_record(console_out, line, {item(examinees)}, statement::examinees_console);
}

// The tab item comes first so that the count sits after a tab in the report file.
void write_examinee_count(RecordSink& report, std::int32_t examinees) {
  constexpr const auto& line = fixed_layout<layouts::examinees_report>;
  write_record(report, line, {item(tab), item(examinees)}, statement::examinees_report);
}

void show_rejected_count(std::int32_t rejected) {
  constexpr const auto& line = fixed_layout<layouts::rejected_console>;
  write_record(console_out, line, {item(rejected)}, statement::rejected_console);
}

// Uses the same form as write_examinee_count, with its own layout and statement number.
void write_rejected_count(RecordSink& report, std::int32_t rejected) {
  constexpr const auto& line = fixed_layout<layouts::rejected_report>;
  write_record(report, line, {item(tab), item(rejected)}, statement::rejected_report);
}

}  // namespace sd
