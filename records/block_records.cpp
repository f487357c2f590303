#include "records/block_records.h"

#include <span>
#include <string_view>

#include "records/program_layouts.h"
#include "records/report_columns.h"
#include "records/statements.h"
#include "stats/real_to_integer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::string_view star = "*";

}  // namespace

void write_block_table_heading(RecordSink& report, std::int32_t blocks) {
  static const Layout title(layouts::block_table_title);
  static const Layout headings(layouts::block_table_headings);
  write_record(report, title, {item(blocks)}, statement::block_table_title);
  write_record(report, headings,
               {item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab)},
               statement::block_table_headings);
}

void show_mini_map_heading(float console_star_scale) {
  static const Layout title(layouts::mini_map_title);
  write_record(console_out, title, {item(1.0f / console_star_scale)}, statement::mini_map_title);
}

BlockRowRecords::BlockRowRecords() {
  report_items_.fill(item(star));
  console_items_.fill(item(star));
  for (std::size_t i = 1; i < kReportFigures; i += 2) report_items_[i] = item(tab);
}

void BlockRowRecords::write(RecordSink& report, const BlockRow& row) {
  static const Layout layout(layouts::block_row);
  const BlockFigures& f = row.figures;
  report_items_[0] = item(row.number);
  report_items_[2] = item(to_integer(row.low));
  report_items_[4] = item(to_integer(row.high));
  report_items_[6] = item(f.mean_score);
  report_items_[8] = item(f.score_sd);
  report_items_[10] = item(f.low_deviation);
  report_items_[12] = item(f.high_deviation);
  report_items_[14] = item(f.mean_deviation);
  report_items_[16] = item(f.members);
  const std::size_t stars = static_cast<std::size_t>(row.report_stars);
  write_record(report, layout, std::span<const Item>(report_items_.data(), kReportFigures + stars),
               statement::block_row);
}

void BlockRowRecords::show(const BlockRow& row) {
  static const Layout layout(layouts::mini_map_row);
  console_items_[0] = item(row.number);
  console_items_[1] = item(row.figures.mean_score);
  console_items_[2] = item(row.figures.members);
  const std::size_t stars = static_cast<std::size_t>(row.console_stars);
  write_record(console_out, layout, std::span<const Item>(console_items_.data(), kConsoleFigures + stars),
               statement::mini_map_row);
}

void show_block_advice() {
  static const Layout lines[] = {Layout(layouts::advice_redo), Layout(layouts::advice_fewer),
                                 Layout(layouts::advice_more)};
  int statement_line = statement::advice_first;
  for (const Layout& line : lines) write_record(console_out, line, statement_line++);
}

void write_block_legend(RecordSink& report) {
  static const Layout lines[] = {
      Layout(layouts::legend_bounds),     Layout(layouts::legend_last_block),
      Layout(layouts::legend_mean_score), Layout(layouts::legend_score_sd),
      Layout(layouts::legend_deviations), Layout(layouts::legend_mean_deviation),
      Layout(layouts::legend_count),      Layout(layouts::legend_excel),
  };
  int statement_line = statement::legend_first;
  for (const Layout& line : lines) write_record(report, line, statement_line++);
}

}  // namespace sd
