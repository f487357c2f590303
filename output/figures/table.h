// A table as every output of the command-line mode shows it: headings and
// rows of cells, made once from the examination's figures and handed to
// each writer. The text files encode the cells to code page 932, the page
// renders them to HTML and the workbook stores them, so the same cell is the
// same figure everywhere.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sd {

// A number with the digits every output shows it with ("56.3", "12", or
// "NaN" where there is no value), or a text in UTF-8, or nothing.
struct Cell {
  enum class Kind : unsigned char { empty, number, text };

  std::string text;  // the digits of a number; the text of a text
  Kind kind = Kind::empty;

  static Cell number(std::string digits) { return {std::move(digits), Kind::number}; }
  static Cell words(std::string utf8) { return {std::move(utf8), Kind::text}; }
  // A number where `digits` is not empty; else an empty cell.
  static Cell number_or_empty(std::string digits) {
    return digits.empty() ? Cell{} : number(std::move(digits));
  }
  bool is_number() const { return kind == Kind::number; }
};

using Row = std::vector<Cell>;

struct Table {
  std::vector<std::string> headings;  // UTF-8
  std::vector<Row> rows;
};

}  // namespace sd
