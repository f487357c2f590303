/*
 * Builds the comparison table of many data files: the standard figure headings, optional range,
 * subject and outside columns, then the grade band columns. Headings and every row get the same
 * insertions in the same order, so each cell stays under its heading. The result also records
 * where the mean and band share columns ended up for later formatting.
 */
#include "output/tables/comparison_table.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "output/figures/figure_cells.h"
#include "output/tables/tsv_rows.h"
#include "layout/table_digits.h"

namespace sd {

namespace {

// Where the added columns stand: 科目 after the data file, 範囲外 after
// エラー/欠席 (the 4th heading), counted before 科目 is put in.
constexpr std::size_t kSubjectAt = 1;
// The outside column is inserted first, at this index; the subject column then goes in at index 1
// and moves it one place right.
constexpr std::size_t kOutsideAt = 4;
// The column of 平均点 among figure_headings().
constexpr std::size_t kMeanAt = 6;

template <typename T>
void add_columns(std::vector<T>& cells, ComparisonColumns columns, T subject, T outside) {
  // Outside goes in before subject so that kOutsideAt still counts positions as they were before
  // 科目 shifted them.
  if (columns.outside) cells.insert(cells.begin() + kOutsideAt, std::move(outside));
  if (columns.subject) cells.insert(cells.begin() + kSubjectAt, std::move(subject));
}

}  // namespace

std::string_view all_files_label() { return "全体"; }

bool is_comparison_table(std::string_view first_bytes) {
  std::string start;
  const std::vector<std::string> headings = figure_headings();
  append_tsv_headings(start, std::span(headings).first(2));
  // The two headings' record ends with its two-byte CR LF; dropping it and then requiring a tab
  // matches a file whose first two headings are these and whose line goes on.
  start.resize(start.size() - 2);  // without the line's end
  return first_bytes.starts_with(start + '\t');
}

ComparisonTable comparison_table(std::span<const ComparisonRow> rows, std::size_t class_rows,
                                 std::span<const std::string> band_heading_texts, ComparisonColumns columns) {
  ComparisonTable out;
  out.class_rows = class_rows;
  std::vector<std::string>& headings = out.table.headings;
  headings = figure_headings();
  if (columns.range) headings.insert(headings.end(), {"最小値", "最大値", "分割数"});
  add_columns<std::string>(headings, columns, "科目", "範囲外");
  // Both optional columns stand before the mean column, so each one present moves it one place: 6,
  // 7 or 8.
  out.mean_column = kMeanAt + (columns.outside ? 1 : 0) + (columns.subject ? 1 : 0);
  const std::vector<std::string> band_columns = band_headings(band_heading_texts);
  out.first_band_column = headings.size();
  // The first band_heading_texts.size() band columns are counts; the rest are shares. With 20
  // headings and 3 bands of 6 columns, shares sit at columns 23, 24 and 25.
  for (std::size_t i = band_heading_texts.size(); i < band_columns.size(); ++i)
    out.band_share_columns.push_back(headings.size() + i);
  headings.insert(headings.end(), band_columns.begin(), band_columns.end());
  for (const ComparisonRow& row : rows) {
    const ClassFigures& figures = *row.figures;
    Row cells{Cell::words(row.data_name), Cell::words(row.report_name)};
    // The all-files row has no report, so its cell is left blank rather than holding empty words.
    if (row.report_name.empty()) cells[1] = Cell{};
    for (Cell& cell : figure_cells(figures)) cells.push_back(std::move(cell));
    if (columns.range && figures.range) {
      cells.insert(cells.end(), {Cell::number(shortest_plain_digits(figures.range->low)),
                                 Cell::number(shortest_plain_digits(figures.range->high)),
                                 Cell::number(std::to_string(figures.range->blocks))});
    } else if (columns.range) {
      // A file without a range still gets three blank cells, so the columns after them stay
      // aligned.
      cells.insert(cells.end(), 3, Cell{});
    }
    add_columns(cells, columns, Cell::words(row.subject), Cell::number(std::to_string(figures.outside)));
    for (Cell& cell : band_cells(figures)) cells.push_back(std::move(cell));
    out.table.rows.push_back(std::move(cells));
  }
  return out;
}

std::string comparison_table_bytes(const ComparisonTable& table) {
  std::string out;
  append_tsv_table(out, table.table);
  return out;
}

}  // namespace sd
