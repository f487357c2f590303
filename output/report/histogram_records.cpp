/*
 * Writes the report's histogram: an opening record, a heading with the largest count, scale and
 * total, a dashed rule, one record per row, and a closing rule. Rows are made byte by byte instead
 * of through a layout.
 */
#include "output/report/histogram_records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "output/report/program_layouts.h"
#include "output/report/statements.h"
#include "layout/numeric_field.h"
#include "layout/record_writer.h"
#include "layout/units.h"

namespace sd {

namespace {

constexpr std::size_t kBarBytes = kHistogramMostStars;
constexpr std::size_t kRuleDashes = 62;

void write_rule(RecordSink& report) {
  constexpr const auto& rule = fixed_layout<layouts::histogram_rule>;
  // Built once on the first call; the rule layout takes its dashes as 62 separate items.
  static const std::array<Item, kRuleDashes> dashes = [] {
    std::array<Item, kRuleDashes> all{};
    all.fill(item(std::string_view("-")));
    return all;
  }();
  write_record(report, rule, dashes, statement::histogram_rule);
}

}  // namespace

// I5, a blank, "|", the bar (a star a head up to its 60 bytes, then blanks),
// "|", I4, F6.1, I5.
std::string_view histogram_row_record(const HistogramRow& row, std::array<char, kHistogramRowBytes>& record) {
  char* at = record.data();
  // The fields add up to the record's size: 5 + 1 + 1 + 60 + 1 + 4 + 6 + 5 + 2 = 85 =
  // kHistogramRowBytes.
  edit_integer<5>(row.score, at);
  at += 5;
  *at++ = ' ';
  *at++ = '|';
  // A row with more stars than the bar holds is cut at 60, so the record never overruns.
  const std::size_t stars = std::min(static_cast<std::size_t>(row.stars), kBarBytes);
  std::memset(at, '*', stars);
  // Blanks fill the rest of the bar, so the closing "|" and the figures after it stay in the same
  // columns on every row.
  std::memset(at + stars, ' ', kBarBytes - stars);
  at += kBarBytes;
  *at++ = '|';
  edit_integer<4>(row.count, at);
  at += 4;
  edit_fixed<6, 1>(row.deviation, at);
  at += 6;
  edit_integer<5>(row.running_total, at);
  at += 5;
  *at++ = '\r';
  *at++ = '\n';
  return {record.data(), static_cast<std::size_t>(at - record.data())};
}

void write_histogram(RecordSink& report, const ScoreHistogram& histogram) {
  constexpr const auto& opening = fixed_layout<layouts::histogram_opening>;
  write_record(report, opening, statement::histogram_opening);
  constexpr const auto& heading = fixed_layout<layouts::histogram_heading>;
  write_record(report, heading, {item(histogram.largest_count), item(histogram.scale), item(histogram.total)},
               statement::histogram_heading);
  write_rule(report);

  // Every row's view points into this one buffer, so each row is put before the next one
  // overwrites it.
  std::array<char, kHistogramRowBytes> record;
  for (const HistogramRow& row : histogram.rows)
    report.put(histogram_row_record(row, record), statement::histogram_row);
  write_rule(report);
}

}  // namespace sd
