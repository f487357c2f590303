// The workbook of a run, assembled from the tables its files were written
// from: the comparison table on its first sheet and a sheet for each written
// column.
#pragma once

#include "app/column_files.h"
#include "app/output_plan.h"
#include "output/tables/comparison_table.h"
#include "output/workbook/workbook.h"
#include "stats/class_figures.h"

namespace sd {

// The sheet of one class: its summary, its frequency table and histogram,
// and its per-student table when it has one.
WorkbookClass class_sheet(const PlannedOutputs& outputs, const ClassFigures& figures, ColumnCopies copies);

// The overview sheet: the comparison table, its rows of classes, and below
// them the row of all classes, in bold, when the run reads one score column
// (with several, the rows of all classes stand among the classes).
WorkbookOverview overview_sheet(ComparisonTable table, bool several_subjects);

}  // namespace sd
