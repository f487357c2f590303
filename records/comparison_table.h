// The comparison table of a run over many data files: one row for each file
// whose report was written and one for all of them together, tab-separated,
// code page 932, CR LF, for a spreadsheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
};

// The figures of the scores of one file, or of a pool of files.
ClassFigures class_figures(std::span<const float> scores, std::int32_t rejected);

// The whole table: a heading row, then the rows in order. The last row is the
// one for all files; its first cell is its label.
std::string comparison_table(const std::vector<ClassFigures>& rows);

// The label of the row for all files.
std::string_view all_files_label();

}  // namespace sd
