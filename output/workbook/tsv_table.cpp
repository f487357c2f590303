/*
 * Reads back the tab-separated text by splitting it into CR LF lines. An empty line ends the
 * current table. The first line after it becomes the next table's headings and decides, through
 * number_column, which columns may hold numbers. Each later line becomes a row of UTF-8 cells.
 */
#include "output/workbook/tsv_table.h"

#include <algorithm>
#include <string>

#include "encoding/cp932_names.h"

namespace sd {

namespace {

std::string utf8(std::string_view cp932) {
  std::string text;
  if (utf8_from_cp932(cp932, text)) return text;
  // One '?' for each byte when the text does not convert, so the cell still shows a text.
  return std::string(cp932.size(), '?');
}

// Digits as the tables write them: a sign, digits and a point; or NaN, Inf, -Inf.
bool is_number_text(std::string_view text) {
  if (text == "NaN" || text == "Inf" || text == "-Inf") return true;
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
         text.front() != '.';
}

}  // namespace

std::vector<WorkbookTable> tsv_tables(std::string_view cp932,
                                      const std::function<bool(std::string_view heading)>& number_column) {
  std::vector<WorkbookTable> tables;
  std::vector<bool> numbers;
  bool in_table = false;
  while (!cp932.empty()) {
    const std::size_t end = cp932.find("\r\n");
    std::string_view line = cp932.substr(0, end);
    // A last line without CR LF is taken whole.
    cp932.remove_prefix(end == std::string_view::npos ? cp932.size() : end + 2);
    if (line.empty()) {
      in_table = false;
      continue;
    }
    std::vector<std::string_view> cells;
    for (;;) {
      const std::size_t tab = line.find('\t');
      cells.push_back(line.substr(0, tab));
      // A line always gives at least one cell, and a trailing TAB gives an empty last cell.
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    if (!in_table) {
      tables.emplace_back();
      numbers.clear();
      for (std::string_view cell : cells) {
        tables.back().headings.push_back(utf8(cell));
        numbers.push_back(number_column(tables.back().headings.back()));
      }
      in_table = true;
      continue;
    }
    WorkbookRow row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // A cell past the headings, or a text such as 欠席 in a number column, stays text.
      const bool number = i < numbers.size() && numbers[i] && is_number_text(cells[i]);
      row.push_back({utf8(cells[i]), number});
    }
    tables.back().rows.push_back(std::move(row));
  }
  return tables;
}

}  // namespace sd
