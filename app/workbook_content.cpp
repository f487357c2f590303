#include "app/workbook_content.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dialogue/file_names.h"
#include "output/workbook/cell_number.h"
#include "output/workbook/tsv_table.h"
#include "output/workbook/workbook_figures.h"

namespace sd {

namespace {

// The identifying cells (出席番号, ...) stand between 行 and the score column
// 得点, the last column so headed. Those typed as plain numbers are numbers,
// so that a lookup by the number finds them; "007" and names stay texts.
void mark_typed_numbers(WorkbookTable& students) {
  const auto score = std::find(students.headings.rbegin(), students.headings.rend(), "得点");
  if (score == students.headings.rend()) return;
  const std::size_t score_column = static_cast<std::size_t>(students.headings.rend() - score) - 1;
  for (WorkbookRow& row : students.rows)
    for (std::size_t column = 1; column < score_column && column < row.size(); ++column)
      row[column].number = typed_number(row[column].text);
}

}  // namespace

WorkbookClass class_sheet(const PlannedOutputs& outputs, const ClassFigures& figures,
                          std::string_view frequency_bytes, std::string_view students_bytes) {
  WorkbookClass sheet;
  const sys::SystemName report{outputs.report.spelled};
  sheet.name = sys::unicode_name(sys::SystemName{report.spelled.substr(sys::own_name_start(report))});
  sheet.name.resize(sheet.name.size() - kReportSuffix.size() - 1);  // without ".tbl.txt"
  sheet.summary = summary_figures(figures);
  std::vector<WorkbookTable> tables =
      tsv_tables(frequency_bytes, [](std::string_view heading) { return heading != "階級"; });
  if (tables.size() == 2) {
    sheet.frequency = std::move(tables[0]);
    sheet.score_histogram = std::move(tables[1]);
    // The rows that sum the blocks up close the table; the histogram shows only the blocks.
    for (const WorkbookRow& row : sheet.frequency.rows)
      if (!row.empty() && (row[0].text == "範囲外" || row[0].text == "計")) ++sheet.rows_after_blocks;
  }
  if (!students_bytes.empty()) {
    tables = tsv_tables(students_bytes, [](std::string_view heading) {
      return heading == "行" || heading == "得点" || heading == "偏差値" || heading == "順位" ||
             heading == "学年偏差値" || heading == "学年順位";
    });
    if (tables.size() == 1) sheet.students = std::move(tables[0]);
    if (sheet.students) mark_typed_numbers(*sheet.students);
  }
  return sheet;
}

WorkbookOverview overview_sheet(std::string_view table_bytes,
                                const std::vector<std::pair<std::string, std::string>>& row_names,
                                bool several_subjects) {
  WorkbookOverview overview;
  std::vector<WorkbookTable> tables = tsv_tables(table_bytes, [](std::string_view heading) {
    return heading != "データファイル" && heading != "科目" && heading != "得点分布ファイル";
  });
  if (tables.size() != 1) return overview;
  overview.headings = tables[0].headings;
  for (std::size_t column = 0; column < overview.headings.size(); ++column) {
    if (overview.headings[column] == "平均点") overview.mean_column = column;
    if (overview.headings[column].ends_with("(%)")) overview.band_share_columns.push_back(column);
  }
  const std::size_t report_column = several_subjects ? 2 : 1;
  for (std::size_t row = 0; row < tables[0].rows.size(); ++row) {
    WorkbookRow cells = std::move(tables[0].rows[row]);
    if (row < row_names.size()) {
      cells[0].text = row_names[row].first;
      cells[report_column].text = row_names[row].second;
    }
    // One row for all classes stands apart, in bold; with several columns
    // there is one for each, among the classes.
    if (row >= row_names.size() && !several_subjects) {
      overview.all = std::move(cells);
    } else {
      overview.classes.push_back(std::move(cells));
    }
  }
  return overview;
}

}  // namespace sd
