/*
 * Builds the comparison table. class_figures computes one row's statistics, figure_cells and
 * band_cells turn them into text, and comparison_table writes a heading row followed by each row.
 * Optional columns are spliced into the heading and every row at the same positions, so the
 * columns stay aligned. is_comparison_table recognises such a file by its opening headings.
 */
#include "tables/comparison_table.h"

#include <span>
#include <string_view>
#include <utility>

#include "stats/grade_bands.h"
#include "textio/cp932.h"
#include "textio/table_digits.h"

namespace sd {

namespace {

// These are the headings in code page 932. Their order matches each row: the two file names, then
// the nine cells of figure_cells.
constexpr std::string_view kHeadings[] = {
    "データファイル"_sj, "得点分布ファイル"_sj, "受験者数"_sj, "エラー/欠席"_sj,
    "最高点"_sj,         "最低点"_sj,           "平均点"_sj,   "標準偏差"_sj,
    "第1四分位"_sj,      "中央値"_sj,           "第3四分位"_sj,
};
constexpr std::string_view kLineEnd = "\r\n";

// The digits after the point of the report's summary lines.
constexpr int kTopBottomDecimals = 1;
constexpr int kMeanSdDecimals = 2;
constexpr int kQuartileDecimals = 2;
constexpr int kShareDecimals = 1;

// Joins the cells with tabs, leaving no tab at the end, and ends the row with CR LF. An empty span
// still writes a bare line end.
void append_row(std::string& out, std::span<const std::string> cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += '\t';
    out += cells[i];
  }
  out += kLineEnd;
}

}  // namespace

std::string_view all_files_label() { return "全体"_sj; }

// Requires the first two headings, each followed by a tab. A file that merely starts with the
// words of the first heading is not taken for a table.
bool is_comparison_table(std::string_view first_bytes) {
  std::string start(kHeadings[0]);
  start += '\t';
  start += kHeadings[1];
  start += '\t';
  return first_bytes.starts_with(start);
}

// Bands are counted only when cut points are given. Without them band_counts stays empty, and
// band_cells adds no cells to the row.
ClassFigures class_figures(std::span<const float> scores, std::int32_t rejected, std::span<const float> cuts) {
  ClassFigures figures;
  figures.examinees = static_cast<std::int32_t>(scores.size());
  figures.rejected = rejected;
  figures.summary = summarize(scores);
  figures.quartiles = quartiles(scores);
  if (!cuts.empty()) figures.band_counts = band_counts(scores, cuts);
  return figures;
}

std::vector<std::string> figure_cells(const ClassFigures& row) {
  return {std::to_string(row.examinees),
          std::to_string(row.rejected),
          fixed_digits(row.summary.top, kTopBottomDecimals),
          fixed_digits(row.summary.bottom, kTopBottomDecimals),
          fixed_digits(row.summary.mean, kMeanSdDecimals),
          fixed_digits(row.summary.sd, kMeanSdDecimals),
          row.quartiles ? fixed_digits(row.quartiles->first, kQuartileDecimals) : std::string(),
          row.quartiles ? fixed_digits(row.quartiles->median, kQuartileDecimals) : std::string(),
          row.quartiles ? fixed_digits(row.quartiles->third, kQuartileDecimals) : std::string()};
}

std::vector<std::string> band_cells(const ClassFigures& row) {
  std::vector<std::string> cells;
  for (std::int32_t count : row.band_counts) cells.push_back(std::to_string(count));
  // All counts come first, then all shares. For example, two bands give four cells: count, count,
  // share, share, which matches the heading order.
  for (std::int32_t count : row.band_counts)
    cells.push_back(fixed_digits(band_share_percent(count, row.examinees), kShareDecimals));
  return cells;
}

std::string comparison_table(const std::vector<ClassFigures>& rows, std::span<const std::string> band_labels,
                             ComparisonColumns columns) {
  // Where the added columns stand: 科目 after the data file, 範囲外 after
  // エラー/欠席 (the 4th heading), counted before 科目 is put in.
  constexpr std::size_t kSubjectAt = 1;
  constexpr std::size_t kOutsideAt = 4;
  // 範囲外 goes in before 科目. The index 4 counts cells before 科目 shifts them right: cells 0 to 3 run
  // from the data file to エラー/欠席. Inserting 科目 first would put 範囲外 one cell too early.
  auto add_columns = [&](std::vector<std::string>& cells, std::string subject, std::string outside) {
    if (columns.outside) cells.insert(cells.begin() + kOutsideAt, std::move(outside));
    if (columns.subject) cells.insert(cells.begin() + kSubjectAt, std::move(subject));
  };
  std::string out;
  std::vector<std::string> cells(std::begin(kHeadings), std::end(kHeadings));
  // These columns follow the third quartile and come before the band columns, as in each row.
  if (columns.range) cells.insert(cells.end(), {std::string("最小値"_sj), std::string("最大値"_sj), std::string("分割数"_sj)});
  add_columns(cells, std::string("科目"_sj), std::string("範囲外"_sj));
  cells.insert(cells.end(), band_labels.begin(), band_labels.end());
  for (const std::string& label : band_labels) cells.push_back(label + "(%)");
  append_row(out, cells);
  for (const ClassFigures& row : rows) {
    cells = {row.data_file, row.report_file};
    const std::vector<std::string> figures = figure_cells(row);
    cells.insert(cells.end(), figures.begin(), figures.end());
    // A row without a range, such as the row for all files, gets three empty cells instead, so the
    // later columns stay under their headings.
    if (columns.range && row.range) {
      cells.insert(cells.end(), {shortest_plain_digits(row.range->low), shortest_plain_digits(row.range->high),
                                 std::to_string(row.range->blocks)});
    } else if (columns.range) {
      cells.insert(cells.end(), 3, std::string());
    }
    add_columns(cells, row.subject, std::to_string(row.outside));
    const std::vector<std::string> bands = band_cells(row);
    cells.insert(cells.end(), bands.begin(), bands.end());
    append_row(out, cells);
  }
  return out;
}

}  // namespace sd
