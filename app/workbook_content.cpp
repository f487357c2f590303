/*
 * Turns a written column's planned report name, figures and table copies into its workbook sheet,
 * and the comparison table into the overview sheet. The inputs come by value, so their tables are
 * moved in rather than copied.
 */
#include "app/workbook_content.h"

#include <utility>

#include "dialogue/file_names.h"
#include "output/workbook/workbook_figures.h"

namespace sd {

WorkbookClass class_sheet(const PlannedOutputs& outputs, const ClassFigures& figures, ColumnCopies copies) {
  WorkbookClass sheet;
  const sys::SystemName report{outputs.report.spelled};
  // The sheet name is the report's own name after its folder, in Unicode; for example
  // "1年1組_数学.tbl.txt" becomes "1年1組_数学".
  sheet.name = sys::unicode_name(sys::SystemName{report.spelled.substr(sys::own_name_start(report))});
  sheet.name.resize(sheet.name.size() - kReportSuffix.size() - 1);  // without ".tbl.txt"
  sheet.summary = summary_figures(figures);
  sheet.frequency = std::move(copies.frequency.table);
  sheet.block_rows = copies.frequency.block_rows;
  sheet.score_histogram = std::move(copies.histogram);
  sheet.students = std::move(copies.students);
  return sheet;
}

WorkbookOverview overview_sheet(ComparisonTable table, bool several_subjects) {
  WorkbookOverview overview;
  overview.headings = std::move(table.table.headings);
  overview.mean_column = table.mean_column;
  overview.band_share_columns = std::move(table.band_share_columns);
  // Rows from class_rows on are the rows of all classes. With one column each of them goes to
  // overview.all, so the last one is kept; with several columns they stay among the classes.
  for (std::size_t row = 0; row < table.table.rows.size(); ++row) {
    if (row >= table.class_rows && !several_subjects) {
      overview.all = std::move(table.table.rows[row]);
    } else {
      overview.classes.push_back(std::move(table.table.rows[row]));
    }
  }
  return overview;
}

}  // namespace sd
