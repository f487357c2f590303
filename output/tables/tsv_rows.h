// The tables' rows as the text files hold them: cells separated by TAB,
// rows ended by CR LF, code page 932 for a spreadsheet. The one place where a
// table's text becomes code page 932, and so where a character that code
// page lacks becomes '?'.
#pragma once

#include <span>
#include <string>

#include "output/figures/table.h"

namespace sd {

// Appends the row of headings (UTF-8) to `out`.
void append_tsv_headings(std::string& out, std::span<const std::string> headings);
// Appends a row of cells to `out`. A control character in a text shows as
// \t, \r, \n or \xNN, so that no text can break the table's rows.
void append_tsv_row(std::string& out, std::span<const Cell> cells);
// The headings and every row.
void append_tsv_table(std::string& out, const Table& table);

}  // namespace sd
