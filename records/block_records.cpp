/*
 * Writes the block table's heading, rows and legend to the report sink, and the mini map's
 * heading, rows and advice to the console. Rows are the bulk of the output, so BlockRowRecords
 * builds each one byte by byte in its own fixed buffer instead of through a layout. It returns a
 * view that the next call overwrites, and write and show hand that view on with the row's
 * statement number. Headings, advice and legend go through static layouts that are built once.
 */
#include "records/block_records.h"

#include <span>
#include <string_view>

#include "records/program_layouts.h"
#include "records/report_columns.h"
#include "records/statements.h"
#include "stats/real_to_integer.h"
#include "textio/numeric_field.h"
#include "textio/units.h"

namespace sd {

namespace {

// Only its first byte is used, once for each star of a bar.
constexpr std::string_view star = "*";

}  // namespace

void write_block_table_heading(RecordSink& report, std::int32_t blocks) {
  static const Layout title(layouts::block_table_title);
  static const Layout headings(layouts::block_table_headings);
  // The title carries the block count; the headings layout takes nine tab items, one for each of
  // its separators.
  write_record(report, title, {item(blocks)}, statement::block_table_title);
  write_record(report, headings,
               {item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab)},
               statement::block_table_headings);
}

void show_mini_map_heading(float console_star_scale) {
  static const Layout title(layouts::mini_map_title);
  // The title shows heads per star, the reciprocal of the scale: a scale of 0.25 shows 4.
  write_record(console_out, title, {item(1.0f / console_star_scale)}, statement::mini_map_title);
}

namespace {

// Iw and Fw.d fields and single bytes, written forward.
char* integer_field(char* at, std::int32_t value, int width) {
  edit_integer(value, width, at);
  // The edit routines fill exactly `width` bytes, so the next field starts that far on.
  return at + width;
}
char* fixed_field(char* at, float value, int width, int decimals) {
  edit_fixed(value, width, decimals, at);
  return at + width;
}
// At most `most` stars, as many as the row's buffer holds.
char* stars_and_line_end(char* at, std::int32_t stars, std::int32_t most) {
  // The cap keeps the row inside a buffer sized for `most` stars, so 45 heads against a cap of 20
  // give 20 stars; zero or negative counts give none.
  for (std::int32_t i = 0; i < stars && i < most; ++i) *at++ = star[0];
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

}  // namespace

// The block_row layout: I3, "]", then a tab before each of I3 I3 F6.2 F6.2
// F6.2 F6.2 F5.2 I3, a tab, and a star a head.
std::string_view BlockRowRecords::report_row(const BlockRow& row) {
  const BlockFigures& f = row.figures;
  char* const first = report_bytes_.data();
  // Each call starts again at the buffer's first byte, so the previous row's view stops being
  // valid.
  char* at = integer_field(first, row.number, 3);
  *at++ = ']';
  *at++ = tab[0];
  // The bounds are turned into integers by to_integer for their I3 fields, while the figures keep
  // two decimals.
  at = integer_field(at, to_integer(row.low), 3);
  *at++ = tab[0];
  at = integer_field(at, to_integer(row.high), 3);
  *at++ = tab[0];
  at = fixed_field(at, f.mean_score, 6, 2);
  *at++ = tab[0];
  at = fixed_field(at, f.score_sd, 6, 2);
  *at++ = tab[0];
  at = fixed_field(at, f.low_deviation, 6, 2);
  *at++ = tab[0];
  at = fixed_field(at, f.high_deviation, 6, 2);
  *at++ = tab[0];
  // The mean deviation value is one byte narrower than the other fixed fields, as its layout has
  // it.
  at = fixed_field(at, f.mean_deviation, 5, 2);
  *at++ = tab[0];
  at = integer_field(at, f.members, 3);
  *at++ = tab[0];
  at = stars_and_line_end(at, row.report_stars, kReportMostStars);
  // The length changes with the star count: 51 bytes of fields and tabs, the stars, then CR LF.
  return {first, static_cast<std::size_t>(at - first)};
}

// The mini_map_row layout: ten blanks, I4, "]", F8.1, I6, then three blanks
// and a star a head; the blanks of a skip only before a star.
std::string_view BlockRowRecords::console_row(const BlockRow& row) {
  char* const first = console_bytes_.data();
  char* at = first;
  for (int i = 0; i < 10; ++i) *at++ = ' ';
  at = integer_field(at, row.number, 4);
  *at++ = ']';
  at = fixed_field(at, row.figures.mean_score, 8, 1);
  at = integer_field(at, row.figures.members, 6);
  // Without stars the record ends right after the count, with no trailing blanks.
  if (row.console_stars > 0) {
    for (int i = 0; i < 3; ++i) *at++ = ' ';
  }
  at = stars_and_line_end(at, row.console_stars, kConsoleMostStars);
  return {first, static_cast<std::size_t>(at - first)};
}

void BlockRowRecords::write(RecordSink& report, const BlockRow& row) {
  // The report sink receives the finished bytes directly, with no layout applied.
  report.put(report_row(row), statement::block_row);
}

void BlockRowRecords::show(const BlockRow& row) {
  put_bytes(console_out, console_row(row), statement::mini_map_row);
}

void show_block_advice() {
  static const Layout lines[] = {Layout(layouts::advice_redo), Layout(layouts::advice_fewer),
                                 Layout(layouts::advice_more)};
  // Each advice line takes the next statement number from advice_first onward, in the order of the
  // array.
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
  // Legend lines are numbered from legend_first in the same order as the array.
  int statement_line = statement::legend_first;
  for (const Layout& line : lines) write_record(report, line, statement_line++);
}

}  // namespace sd
