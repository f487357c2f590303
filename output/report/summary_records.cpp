/*
 * Writes the summary's four figures (top, bottom, mean and standard deviation) as four console
 * lines or as four report lines. Each record names its own statement number, so a failed write
 * reports the statement it stopped at. The console and the report use different layouts and field
 * widths.
 */
#include "output/report/summary_records.h"

#include "output/report/program_layouts.h"
#include "output/report/report_columns.h"
#include "output/report/statements.h"
#include "layout/record_writer.h"
#include "layout/units.h"

namespace sd {

void show_summary(const Summary& summary) {
  // The layouts are template arguments, so each is resolved at compile time; the console ones take
  // only the number.
  constexpr const auto& top = fixed_layout<layouts::top_console>;
  constexpr const auto& bottom = fixed_layout<layouts::bottom_console>;
  constexpr const auto& mean = fixed_layout<layouts::mean_console>;
  constexpr const auto& sd = fixed_layout<layouts::sd_console>;
  write_record(console_out, top, {item(summary.top)}, statement::top_console);
  write_record(console_out, bottom, {item(summary.bottom)}, statement::bottom_console);
  write_record(console_out, mean, {item(summary.mean)}, statement::mean_console);
  write_record(console_out, sd, {item(summary.sd)}, statement::sd_console);
}

void write_summary(RecordSink& report, const Summary& summary) {
  constexpr const auto& top = fixed_layout<layouts::top_report>;
  constexpr const auto& bottom = fixed_layout<layouts::bottom_report>;
  constexpr const auto& mean = fixed_layout<layouts::mean_report>;
  constexpr const auto& sd = fixed_layout<layouts::sd_report>;
  // The report layouts expect a text field before the number, and the tab fills it, so the figure
  // lands in its own spreadsheet column.
  write_record(report, top, {item(tab), item(summary.top)}, statement::top_report);
  write_record(report, bottom, {item(tab), item(summary.bottom)}, statement::bottom_report);
  write_record(report, mean, {item(tab), item(summary.mean)}, statement::mean_report);
  write_record(report, sd, {item(tab), item(summary.sd)}, statement::sd_report);
}

}  // namespace sd
