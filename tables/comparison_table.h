// The comparison table of a run over many data files: one row for each file
// whose report was written and one for all of them together, tab-separated,
// code page 932, CR LF, for a spreadsheet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stats/quartiles.h"
#include "stats/summary.h"

namespace sd {

// The figures of one row, as the report gives them.
struct ClassFigures {
  std::string data_file;    // as given on the command line, in code page 932
  std::string report_file;  // empty in the row for all files
  std::int32_t examinees = 0;
  std::int32_t rejected = 0;
  Summary summary;
  std::optional<Quartiles> quartiles;  // none when no score is a number
  std::vector<std::int32_t> band_counts;  // one for each grade band; empty without bands
  std::string subject;         // the score column's heading, code page 932; with ComparisonColumns::subject
  std::int32_t outside = 0;    // examinees in no block of the range; with ComparisonColumns::outside
  // The range and the number of blocks of the report; none in a row for all
  // files. With ComparisonColumns::range.
  struct Range {
    float low = 0.0f;
    float high = 0.0f;
    std::int32_t blocks = 0;
    bool operator==(const Range&) const = default;
  };
  std::optional<Range> range;
};

// Columns a run adds to the table: 科目 (after the data file) when it reads
// several score columns, 範囲外 (after エラー/欠席) when it was given a range.
struct ComparisonColumns {
  bool subject = false;
  bool outside = false;
  bool range = false;  // 最小値, 最大値, 分割数 after the quartiles: when the files' differ
};

// The figures of the scores of one file, or of a pool of files; `cuts` are
// the rising cut points of the grade bands (none: no bands).
ClassFigures class_figures(std::span<const float> scores, std::int32_t rejected, std::span<const float> cuts = {});

// The whole table: a heading row, then the rows in order. The last row is the
// one for all files; its first cell is its label. With grade bands, each row
// ends with the count of each band, then its share of the examinees.
std::string comparison_table(const std::vector<ClassFigures>& rows, std::span<const std::string> band_labels = {},
                             ComparisonColumns columns = {});

// A row's figures as the table gives them, from the examinees to the third
// quartile: the report's digits, empty quartiles when no score is a number.
std::vector<std::string> figure_cells(const ClassFigures& row);
// A row's cells for the grade bands: the count of each band, then its share
// of the examinees in percent.
std::vector<std::string> band_cells(const ClassFigures& row);

// True when `first_bytes` (the first bytes of a file) begin as a comparison
// table begins: a file that this program wrote, which a new table may replace.
bool is_comparison_table(std::string_view first_bytes);
// The label of the row for all files.
std::string_view all_files_label();

}  // namespace sd
