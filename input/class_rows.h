// The rows of a class list as its per-student files show them, kept while
// the data file is loaded so that it is read only once: each row's line and
// identifying cells, and for each score column what its cell gave. The rows
// are packed into byte strings, one for the lines and identifying cells and
// one per score column, so that a column's rows are walked without passing
// over the other columns' cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/class_list.h"

namespace sd {

// One read of a kept cell: some rejections, then a score or the cell's end.
// The scores themselves are those loaded, in the same order.
struct KeptRun {
  std::int64_t rejections = 0;
  bool scored = false;
};

// A kept row as one score column's per-student file shows it.
struct KeptRow {
  std::int64_t line = 0;
  std::vector<std::string> id_cells;  // UTF-8, one per identifying column
  bool blank = true;                  // the score cell holds nothing
  std::string_view text;  // the score cell's text in UTF-8, kept when a read rejected it
  std::vector<KeptRun> runs;
};

class ClassRows {
 public:
  // Forgets every row; rows to come have `id_columns` identifying cells and
  // `subjects` score cells.
  void reset(std::size_t id_columns, std::size_t subjects);

  // A row at `line`, then its identifying cells in order (UTF-8),
  // then each score column's cell in order (in the file's encoding).
  void add_line(std::int64_t line);
  void add_id_cell(std::string_view text);
  void add_score_cell(std::size_t subject, const CellReading& cell, DataEncoding encoding);

  // Gives up the memory that growing left unused, once every row is kept.
  void shrink();

  std::size_t rows() const { return rows_; }
  // The bytes held, for measuring.
  std::size_t bytes() const;

  // Calls `on_row` for every row in order with the cell of score column
  // `subject`; stops when `on_row` returns false, and is then false.
  bool for_each(std::size_t subject, const std::function<bool(const KeptRow&)>& on_row) const;

 private:
  std::size_t id_columns_ = 0;
  std::size_t rows_ = 0;
  std::int64_t last_line_ = 0;
  std::string lines_;               // per row: the line's step from the row before, then each id cell
  std::vector<std::string> cells_;  // per score column, per row: its cell
};

}  // namespace sd
