// The workbook's cells from the figures that the comparison table writes:
// the same digits, with the program's texts in UTF-8.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "stats/class_figures.h"
#include "output/workbook/workbook.h"

namespace sd {

// The overview sheet's headings, the comparison table's own (bands
// included), and the columns its charts are made of. `band_labels` are the
// code page 932 labels the table is given.
WorkbookOverview overview_layout(std::span<const std::string> band_labels);

// One row of the overview, as comparison_table writes it, with the data
// file's and the report's names given in UTF-8.
WorkbookRow overview_row(const ClassFigures& figures, const std::string& data_name, const std::string& report_name);

// The report's summary figures of a class (受験者数 to the third quartile),
// labelled as the comparison table's headings.
std::vector<WorkbookFigure> summary_figures(const ClassFigures& figures);

}  // namespace sd
