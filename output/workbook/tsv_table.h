// The workbook's tables taken from the bytes of the tab-separated files that
// the run writes (code page 932, CR LF): the same cells, to the digit, with
// their texts in UTF-8.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "output/workbook/workbook.h"

namespace sd {

// The tables of a file, each a heading row and its rows, one table after
// another where an empty row stands between them. `number_column` tells from
// a heading whether that column's cells are numbers (a cell that is no number,
// as 欠席, stays text).
std::vector<WorkbookTable> tsv_tables(std::string_view cp932,
                                      const std::function<bool(std::string_view heading)>& number_column);

}  // namespace sd
