// One spreadsheet workbook (.xlsx) for a command-line run: the overview of
// every class on the sheet 一覧 and one sheet per class with its tables and
// native charts, from the same tables as the text files and the page. A
// number cell is stored as the number its digits say, shown with as many
// digits after the point; one whose digits are no finite number ("NaN",
// "Inf") is stored as that text, and an empty cell is left blank. Every text
// is UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "output/figures/table.h"

namespace sd {

// The sheet 一覧: the comparison table.
struct WorkbookOverview {
  std::vector<std::string> headings;
  std::vector<Row> classes;  // one row for each class, in the table's order
  std::optional<Row> all;    // the row for all classes, in bold, below them
  std::size_t name_column = 0;       // the charts' category labels
  std::size_t mean_column = 6;       // the chart of the means (without bands)
  // The columns of the bands' shares of the examinees, in percent: with
  // them, a 100 % stacked bar chart of the shares takes the place of the
  // chart of the means.
  std::vector<std::size_t> band_share_columns;
};

// One label and its value, as the report's summary lines give them.
struct WorkbookFigure {
  std::string label;
  Cell value;
};

// The sheet of one class (data file, or one subject of it).
struct WorkbookClass {
  std::string name;  // the data file's stem; made into a valid, unique sheet name
  std::vector<WorkbookFigure> summary;
  // 階級, 階級値, 度数, ...: charted as a histogram of `count_column` over
  // the labels of `class_column`.
  Table frequency;
  std::size_t class_column = 0;
  std::size_t count_column = 2;
  // The first rows of `frequency`, the blocks, which the histogram charts
  // (never 範囲外 or 計).
  std::size_t block_rows = 0;
  Table score_histogram;          // 得点, 人数, 偏差値, 累積人数
  std::optional<Table> students;  // a spreadsheet table with filters
};

struct WorkbookContent {
  WorkbookOverview overview;
  std::vector<WorkbookClass> classes;
};

// Why the library could not write a workbook.
enum class WorkbookFailure {
  memory,  // memory was refused
  files,   // a file in the working folder could not be made or written
  parts,   // a part could not be made
};

// Writes the workbook to the file `path` (UTF-8 on Windows, as the system
// spelled it elsewhere), creating or truncating it, and keeps the library's
// own temporary files in `folder`, which should be one that no other user can
// reach: the library opens `path` by name, more than once. The same content
// gives the same bytes. `parts` receives the zip entries that the content
// implies, for the workbook to be read back against. False (with why) when
// any part could not be made or written; a failed write may leave `path`
// half-written, and so may a write that the library took for a success: the
// caller reads the file back before it takes any name of the user's.
bool write_workbook(const WorkbookContent& content, const std::string& path, const std::string& folder,
                    std::vector<std::string>& parts, WorkbookFailure& failure);

// Large workbooks are written streamed, their rows going to the folder as
// they are made: a sheet then holds its per-student table as a filtered
// range of bold headings and rows rather than a spreadsheet table, which the
// library cannot stream. Each sheet holds a file open, so a workbook of many
// sheets is held in memory instead.
bool workbook_streamed(const WorkbookContent& content);

// The name of the overview sheet.
std::string overview_sheet_name();

}  // namespace sd
