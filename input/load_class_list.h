// Loads the scores of a class list: a data file read as a table, whose
// heading names its columns and whose score columns are each read as their
// own subject, one cell a row by the dialogue's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/scores.h"
#include "platform/byte_source.h"
#include "input/class_list.h"
#include "input/class_rows.h"

namespace sd {

// Columns past this one are not read: a spreadsheet has no more, and it
// bounds what a heading can cost. A larger column number stands for a column
// that no row reaches (all its cells blank); the command line should refuse it.
inline constexpr std::int32_t kMostColumns = 16384;

// One score column asked for: by its number (1 for the first), or by the
// text of its heading cell.
struct ColumnChoice {
  std::int32_t number = 0;  // 1 to kMostColumns; 0 when chosen by name
  std::string name;         // code page 932, without blanks around it
};

struct ClassListRequest {
  // One subject each, in order; none: the one heading cell that is exactly
  // 点数 or 得点, else the first column.
  std::vector<ColumnChoice> columns;
  // 1 to kMostColumns each; none: every column before the leftmost score column.
  std::vector<std::int32_t> id_columns;
  // The rows the per-student files show are kept (ClassList::rows).
  bool keep_rows = false;
};

// How the rows of a class list are read, found while loading.
struct ClassListLayout {
  DataFileShape shape;
  bool heading = false;  // the first row names the columns and is no student
  std::vector<std::string> heading_cells;  // code page 932; empty without a heading
  std::vector<std::size_t> score_columns;  // 0 for the first column; one per subject
  std::vector<std::size_t> id_columns;     // 0 for the first column

  // The heading of column `column` (0 for the first): its heading cell, or
  // 列1, 列2, ... where there is none or it is blank. Code page 932.
  std::string column_heading(std::size_t column) const;
  // Which column subject `subject` read, for the console: "点数 (3列目)".
  std::string subject_label(std::size_t subject) const;
};

enum class ClassListStatus {
  loaded,
  too_many_scores,   // a subject has more scores than the table holds (9999)
  column_not_found,  // a column asked for by name is in no heading cell
};

struct ClassList {
  ClassListLayout layout;
  std::vector<LoadedScores> subjects;  // one per score column, as the dialogue loads a file
  // What the heading adds to each subject's rejected count (0 without a
  // heading; more than 1 only for a heading cell the dialogue reads as
  // several rejected reads): the rows that are no students.
  std::int32_t heading_rejections = 0;
  ClassListStatus status = ClassListStatus::loaded;
  std::size_t failed_choice = 0;  // with column_not_found: the index in request.columns
  ClassRows rows;  // every row but the heading, with request.keep_rows; else none
};

// Reads the data (at its start; `shape` from scan_data_file over the same
// bytes) into `out`. Every subject counts the heading and every row whose
// cell is blank or no number among its rejected lines. Without
// request.keep_rows a row keeps nothing once read, so the memory is that of
// the score tables, whatever the size of the data; with it, the memory of
// the kept rows grows with their number (a few bytes a row besides the
// identifying cells' text).
ClassListStatus load_class_list(ByteSource& data, const DataFileShape& shape, const ClassListRequest& request,
                                ClassList& out);

// A heading text made fit to stand in a file name: each character that a
// file name cannot hold (\ / : * ? " < > | and control bytes) becomes '_'.
// Code page 932 in and out; the second byte of a double-byte character is
// never taken for one of them.
std::string file_name_part(std::string_view heading);

}  // namespace sd
