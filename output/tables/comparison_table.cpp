#include "output/tables/comparison_table.h"

#include <span>
#include <string_view>
#include <utility>

#include "encoding/cp932.h"
#include "output/figures/figure_cells.h"
#include "layout/table_digits.h"

namespace sd {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void append_row(std::string& out, std::span<const std::string> cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += '\t';
    out += cells[i];
  }
  out += kLineEnd;
}

}  // namespace

std::string_view all_files_label() { return "全体"_sj; }

bool is_comparison_table(std::string_view first_bytes) {
  const std::vector<std::string> headings = figure_headings();
  return first_bytes.starts_with(headings[0] + '\t' + headings[1] + '\t');
}

std::string comparison_table(const std::vector<ClassFigures>& rows, std::span<const std::string> band_labels,
                             ComparisonColumns columns) {
  // Where the added columns stand: 科目 after the data file, 範囲外 after
  // エラー/欠席 (the 4th heading), counted before 科目 is put in.
  constexpr std::size_t kSubjectAt = 1;
  constexpr std::size_t kOutsideAt = 4;
  auto add_columns = [&](std::vector<std::string>& cells, std::string subject, std::string outside) {
    if (columns.outside) cells.insert(cells.begin() + kOutsideAt, std::move(outside));
    if (columns.subject) cells.insert(cells.begin() + kSubjectAt, std::move(subject));
  };
  std::string out;
  std::vector<std::string> cells = figure_headings();
  if (columns.range) cells.insert(cells.end(), {std::string("最小値"_sj), std::string("最大値"_sj), std::string("分割数"_sj)});
  add_columns(cells, std::string("科目"_sj), std::string("範囲外"_sj));
  const std::vector<std::string> band_columns = band_headings(band_labels);
  cells.insert(cells.end(), band_columns.begin(), band_columns.end());
  append_row(out, cells);
  for (const ClassFigures& row : rows) {
    cells = {row.data_file, row.report_file};
    const std::vector<std::string> figures = figure_cells(row);
    cells.insert(cells.end(), figures.begin(), figures.end());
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
