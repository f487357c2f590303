// The workbook of a run, assembled from what the run wrote: the comparison
// table on its first sheet and a sheet for each written column.
#pragma once

#include <string>
#include <string_view>

#include "app/output_plan.h"
#include "output/workbook/workbook.h"
#include "stats/class_figures.h"

namespace sd {

// The sheet of one class: its summary, its frequency table and histogram
// from the frequency table's bytes, and its per-student table from the
// per-student file's bytes (empty: none).
WorkbookClass class_sheet(const PlannedOutputs& outputs, const ClassFigures& figures,
                          std::string_view frequency_bytes, std::string_view students_bytes);

// The overview sheet from the comparison table's bytes, each row's names
// given in UTF-8 (names decoded as the chart page decodes them).
WorkbookOverview overview_sheet(std::string_view table_bytes,
                                const std::vector<std::pair<std::string, std::string>>& row_names,
                                bool several_subjects);

}  // namespace sd
