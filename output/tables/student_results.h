// The per-student file beside a report. Tab-separated, code page 932, CR LF,
// for a spreadsheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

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
  std::span<const std::string> band_names;   // the band column's text for each band; empty without grade bands
};

// One row of the data file: a score, or a rejected cell with what to show
// in place of the score.
struct ClassStudentRow {
  std::int64_t line = 0;
  std::span<const std::string> id_cells;  // code page 932, one per identifying column
  bool scored = false;
  std::size_t score = 0;            // with `scored`: the score's slot, 0 for the first
  std::string_view rejected_text;   // without `scored`: the cell's own text, or 欠席 for a blank cell
};

// Writes the file a row at a time, handing its bytes to the sink in pieces
// of some tens of kilobytes, so that a file of millions of rows never sits in
// memory whole.
class ClassStudentTable {
 public:
  // `id_headings`: the heading of each identifying column, code page 932.
  // The figures and the sink must outlive the table.
  ClassStudentTable(std::span<const std::string> id_headings, const ClassStudentFigures& figures,
                    const std::function<bool(std::string_view)>& sink);
  ClassStudentTable(const ClassStudentTable&) = delete;
  ClassStudentTable& operator=(const ClassStudentTable&) = delete;

  // False once the sink has refused a piece. A row whose slot is past the
  // scores is refused too (the rows must come from the loaded file).
  bool add(const ClassStudentRow& row);
  // Hands on the rest; false when the sink refused any piece.
  bool finish();

 private:
  void flush();

  const ClassStudentFigures& figures_;
  const std::function<bool(std::string_view)>& sink_;
  std::string text_;
  bool ok_ = true;
};

// The text of the score column for a blank cell.
std::string_view absent_text();

}  // namespace sd
