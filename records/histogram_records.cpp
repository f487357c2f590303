/*
 * Writes the histogram to the report: an opening line, a heading with the largest count, scale and
 * total, a dash rule, one record per row, and a closing rule. Each row is a score, a bar of fixed
 * width, then its count, deviation value and running total.
 */
#include "records/histogram_records.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "records/program_layouts.h"
#include "records/statements.h"
#include "textio/record_writer.h"
#include "textio/units.h"

namespace sd {

namespace {

constexpr std::size_t kBarBytes = kHistogramMostStars;
constexpr std::size_t kRuleDashes = 62;

void write_rule(RecordSink& report) {
  static const Layout rule(layouts::histogram_rule);
  // The 62 dash items are built on the first call and reused by every rule after that.
  static const std::array<Item, kRuleDashes> dashes = [] {
    std::array<Item, kRuleDashes> all{};
    all.fill(item(std::string_view("-")));
    return all;
  }();
  write_record(report, rule, dashes, statement::histogram_rule);
}

}  // namespace

void write_histogram(RecordSink& report, const ScoreHistogram& histogram) {
  static const Layout opening(layouts::histogram_opening);
  write_record(report, opening, statement::histogram_opening);
  static const Layout heading(layouts::histogram_heading);
  write_record(report, heading, {item(histogram.largest_count), item(histogram.scale), item(histogram.total)},
               statement::histogram_heading);
  write_rule(report);

  static const Layout row_layout(layouts::histogram_row);
  // One score item, one item per bar cell, then three figures; the array is reused for every row.
  std::array<Item, 1 + kBarBytes + 3> items{};
  for (const HistogramRow& row : histogram.rows) {
    const auto filled = static_cast<std::size_t>(row.stars);
    items[0] = item(row.score);
    // Cells past the row's star count are blanks, so every bar has the same width and the figures
    // line up.
    for (std::size_t i = 0; i < kBarBytes; ++i) items[1 + i] = item(std::string_view(i < filled ? "*" : " "));
    items[1 + kBarBytes] = item(row.count);
    items[2 + kBarBytes] = item(row.deviation);
    items[3 + kBarBytes] = item(row.running_total);
    write_record(report, row_layout, items, statement::histogram_row);
  }
  // The same rule closes the rows as opened them.
  write_rule(report);
}

}  // namespace sd
