// The comparison table of a run over many data files: one row for each file
// whose report was written and one for all of them together. One table for
// the text file (tab-separated, code page 932, CR LF, for a spreadsheet),
// the page and the workbook.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/figures/table.h"
#include "stats/class_figures.h"

namespace sd {

// Columns a run adds to the table: 科目 (after the data file) when it reads
// several score columns, 範囲外 (after エラー/欠席) when it was given a range.
struct ComparisonColumns {
  bool subject = false;
  bool outside = false;
  bool range = false;  // 最小値, 最大値, 分割数 after the quartiles: when the files' differ
};

// One row: a class, or all classes of a score column together.
struct ComparisonRow {
  std::string data_name;    // UTF-8; the label of all classes in their row
  std::string report_name;  // UTF-8; empty in the row of all classes
  std::string subject;      // UTF-8: the score column's heading
  const ClassFigures* figures = nullptr;
};

struct ComparisonTable {
  Table table;
  std::size_t class_rows = 0;  // the rows of classes, before those of all classes
  std::size_t mean_column = 0;
  // The band columns run from here to the end: each band's count, then each
  // band's share of the examinees, in percent (those columns also listed).
  std::size_t first_band_column = 0;
  std::vector<std::size_t> band_share_columns;
};

// The whole table: the rows in order. With grade bands (`band_headings`, one
// for each band), each row ends with the count of each band, then its share
// of the examinees.
ComparisonTable comparison_table(std::span<const ComparisonRow> rows, std::size_t class_rows,
                                 std::span<const std::string> band_headings = {}, ComparisonColumns columns = {});

// The table as its file holds it.
std::string comparison_table_bytes(const ComparisonTable& table);

// True when `first_bytes` (the first bytes of a file) begin as a comparison
// table begins: a file that this program wrote, which a new table may replace.
bool is_comparison_table(std::string_view first_bytes);
// The label of the row for all files.
std::string_view all_files_label();

}  // namespace sd
