#include "output/report/block_records.h"

#include <bit>
#include <cstring>
#include <span>
#include <string_view>

#include "output/report/program_layouts.h"
#include "output/report/report_columns.h"
#include "output/report/statements.h"
#include "stats/real_to_integer.h"
#include "layout/numeric_field.h"
#include "layout/units.h"

namespace sd {

namespace {

constexpr std::string_view star = "*";

}  // namespace

void write_block_table_heading(RecordSink& report, std::int32_t blocks) {
  constexpr const auto& title = fixed_layout<layouts::block_table_title>;
  constexpr const auto& headings = fixed_layout<layouts::block_table_headings>;
  write_record(report, title, {item(blocks)}, statement::block_table_title);
  write_record(report, headings,
               {item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab), item(tab)},
               statement::block_table_headings);
}

void show_mini_map_heading(float console_star_scale) {
  constexpr const auto& title = fixed_layout<layouts::mini_map_title>;
  write_record(console_out, title, {item(1.0f / console_star_scale)}, statement::mini_map_title);
}

namespace {

// Single bytes, stars and the record's end, written forward.
char* put(char* at, char byte) {
  *at = byte;
  return at + 1;
}

// At most `most` stars, as many as the row's buffer holds.
char* stars_and_line_end(char* at, std::int32_t stars, std::int32_t most) {
  for (std::int32_t i = 0; i < stars && i < most; ++i) *at++ = star[0];
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

}  // namespace

// A column's field in the row before: rows in a run repeat numbers (the
// zeros of empty blocks, bounds that change only every few rows, the same
// head counts), whose bytes are then copied instead of made again. All the
// column's field bytes are moved in one fixed-size move, which the row's
// buffer has room for past its last field.
template <int width>
char* BlockRowRecords::Column<width>::integer(char* at, std::int32_t value) {
  static_assert(width <= kWidest);
  // A number too long for the field gives its asterisks: the block numbers
  // of a long table, which differ in every row.
  if (value >= kTooLong || value <= kTooNegative) {
    std::memcpy(at, "********", kWidest);
    return at + width;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  if (!made_ || bits != bits_) {
    if (!small_integer_field<width>(value, field_)) {
      char bytes[width];
      edit_integer(value, width, bytes);
      field_ = field_word_of<width>(bytes);
    }
    bits_ = bits;
    made_ = true;
  }
  put_field_word<kWidest>(field_, at);
  return at + width;
}

template <int width>
template <int decimals>
char* BlockRowRecords::Column<width>::fixed(char* at, float value) {
  static_assert(width <= kWidest);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (!made_ || bits != bits_) {
    if (!small_fixed_field<width, decimals>(value, field_)) {
      char bytes[width];
      edit_fixed(value, width, decimals, bytes);
      field_ = field_word_of<width>(bytes);
    }
    bits_ = bits;
    made_ = true;
  }
  put_field_word<kWidest>(field_, at);
  return at + width;
}

// The block_row layout: I3, "]", then a tab before each of I3 I3 F6.2 F6.2
// F6.2 F6.2 F5.2 I3, a tab, and a star a head.
std::string_view BlockRowRecords::report_row(const BlockRow& row) {
  const BlockFigures& f = row.figures;
  char* const first = report_bytes_.data();
  const ReportRowKey key{decltype(report_.number)::shown(row.number), to_integer(row.low), to_integer(row.high),
                         row.report_stars, f};
  if (report_made_ && std::memcmp(&key, &report_key_, sizeof key) == 0) return {first, report_size_};
  // A block's lower bound is the upper bound of the block before (only the
  // last block is widened), so the lower bound's fields start from the upper
  // bound's of the row before, which they most often repeat.
  report_.low = report_.high;
  report_.low_deviation = report_.high_deviation;
  char* at = report_.number.integer(first, row.number);
  at = put(at, ']');
  at = report_.low.integer(put(at, tab[0]), to_integer(row.low));
  at = report_.high.integer(put(at, tab[0]), to_integer(row.high));
  at = report_.mean_score.fixed<2>(put(at, tab[0]), f.mean_score);
  at = report_.score_sd.fixed<2>(put(at, tab[0]), f.score_sd);
  at = report_.low_deviation.fixed<2>(put(at, tab[0]), f.low_deviation);
  at = report_.high_deviation.fixed<2>(put(at, tab[0]), f.high_deviation);
  at = report_.mean_deviation.fixed<2>(put(at, tab[0]), f.mean_deviation);
  at = report_.members.integer(put(at, tab[0]), f.members);
  at = put(at, tab[0]);
  at = stars_and_line_end(at, row.report_stars, kReportMostStars);
  report_made_ = true;
  report_key_ = key;
  report_size_ = static_cast<std::size_t>(at - first);
  return {first, report_size_};
}

// The mini_map_row layout: ten blanks, I4, "]", F8.1, I6, then three blanks
// and a star a head; the blanks of a skip only before a star.
std::string_view BlockRowRecords::console_row(const BlockRow& row) {
  char* const first = console_bytes_.data();
  const ConsoleRowKey key{decltype(console_.number)::shown(row.number), row.console_stars, row.figures.members,
                          row.figures.mean_score};
  if (console_made_ && std::memcmp(&key, &console_key_, sizeof key) == 0) return {first, console_size_};
  std::memcpy(first, "          ", 10);
  char* at = console_.number.integer(first + 10, row.number);
  at = put(at, ']');
  at = console_.mean_score.fixed<1>(at, row.figures.mean_score);
  at = console_.members.integer(at, row.figures.members);
  if (row.console_stars > 0) {
    std::memcpy(at, "   ", 3);
    at += 3;
  }
  at = stars_and_line_end(at, row.console_stars, kConsoleMostStars);
  console_made_ = true;
  console_key_ = key;
  console_size_ = static_cast<std::size_t>(at - first);
  return {first, console_size_};
}

void BlockRowRecords::write(RecordSink& report, const BlockRow& row) {
  report.put(report_row(row), statement::block_row);
}

void BlockRowRecords::show(const BlockRow& row) {
  put_bytes(console_out, console_row(row), statement::mini_map_row);
}

void show_block_advice() {
  static constexpr LayoutView lines[] = {fixed_layout<layouts::advice_redo>, fixed_layout<layouts::advice_fewer>,
                                         fixed_layout<layouts::advice_more>};
  int statement_number = statement::advice_first;
  for (const LayoutView& line : lines) write_record(console_out, line, statement_number++);
}

void write_block_legend(RecordSink& report) {
  static constexpr LayoutView lines[] = {
      fixed_layout<layouts::legend_bounds>,     fixed_layout<layouts::legend_last_block>,
      fixed_layout<layouts::legend_mean_score>, fixed_layout<layouts::legend_score_sd>,
      fixed_layout<layouts::legend_deviations>, fixed_layout<layouts::legend_mean_deviation>,
      fixed_layout<layouts::legend_count>,      fixed_layout<layouts::legend_excel>,
  };
  int statement_number = statement::legend_first;
  for (const LayoutView& line : lines) write_record(report, line, statement_number++);
}

}  // namespace sd
