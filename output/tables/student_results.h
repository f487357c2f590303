// The per-student table beside a report: its file is tab-separated, code
// page 932, CR LF, for a spreadsheet; the workbook holds the same cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/figures/table.h"

namespace sd {

// The per-student file of a class list: one row for each row of the data
// file but its heading, in the file's order: the line, the identifying cells,
// the score, its deviation value and rank, the year-wide ones with more than
// one data file, and the band with grade bands.

// The figures of the scores, each in slot order.
struct ClassStudentFigures {
  std::span<const float> scores;
  std::span<const float> deviations;    // each score's own: deviation_values()
  std::span<const std::int32_t> ranks;  // kNoRank for none
  // Over the scores of every data file; both empty with one data file.
  std::span<const float> year_deviations;
  std::span<const std::int32_t> year_ranks;
  std::span<const std::int32_t> bands;       // kNoBand for none; empty without grade bands
  std::span<const std::string> band_names;   // the band column's text for each band (UTF-8); empty without grade bands
};

// One row of the data file: a score, or a rejected cell with what to show
// in place of the score.
struct ClassStudentRow {
  std::int64_t line = 0;
  std::span<const std::string> id_cells;  // UTF-8, one per identifying column
  bool scored = false;
  std::size_t score = 0;            // with `scored`: the score's slot, 0 for the first
  std::string_view rejected_text;   // without `scored`: the cell's own text (UTF-8), or 欠席 for a blank cell
};

// The table's rows, one at a time, so that a file of millions of rows never
// sits in memory whole: the same cells for the text file and the workbook.
class ClassStudentTable {
 public:
  // `id_headings`: the heading of each identifying column, UTF-8. The figures
  // must outlive the table.
  ClassStudentTable(std::span<const std::string> id_headings, const ClassStudentFigures& figures);

  const std::vector<std::string>& headings() const { return headings_; }
  // The cells of `row` into `cells`; false for a row whose slot is past the
  // scores (the rows must come from the loaded file). An identifying cell
  // typed as a number is a number; "007" and names are texts.
  bool cells(const ClassStudentRow& row, Row& cells) const;

 private:
  const ClassStudentFigures& figures_;
  std::vector<std::string> headings_;
};

// The text of the score column for a blank cell.
std::string_view absent_text();

}  // namespace sd
