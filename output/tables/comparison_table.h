// The comparison table of a run over many data files: one row for each file
// whose report was written and one for all of them together, tab-separated,
// code page 932, CR LF, for a spreadsheet.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stats/class_figures.h"

namespace sd {

// Columns a run adds to the table: 科目 (after the data file) when it reads
// several score columns, 範囲外 (after エラー/欠席) when it was given a range.
struct ComparisonColumns {
  bool subject = false;
  bool outside = false;
  bool range = false;  // 最小値, 最大値, 分割数 after the quartiles: when the files' differ
};

// The whole table: a heading row, then the rows in order. The last row is the
// one for all files; its first cell is its label. With grade bands, each row
// ends with the count of each band, then its share of the examinees.
std::string comparison_table(const std::vector<ClassFigures>& rows, std::span<const std::string> band_labels = {},
                             ComparisonColumns columns = {});

// True when `first_bytes` (the first bytes of a file) begin as a comparison
// table begins: a file that this program wrote, which a new table may replace.
bool is_comparison_table(std::string_view first_bytes);
// The label of the row for all files.
std::string_view all_files_label();

}  // namespace sd
