#include "output/workbook/workbook_figures.h"

#include <string_view>

#include "output/figures/figure_cells.h"
#include "output/workbook/program_text.h"

namespace sd {

namespace {

// The columns before the figures: the data file and the report.
constexpr std::size_t kNameColumns = 2;

// The comparison table's headings, each in UTF-8.
std::vector<std::string> table_headings(std::span<const std::string> band_labels) {
  std::vector<std::string> headings;
  for (const std::string& heading : figure_headings()) headings.push_back(program_text_utf8(heading));
  for (const std::string& heading : band_headings(band_labels)) headings.push_back(program_text_utf8(heading));
  return headings;
}

std::vector<WorkbookCell> number_cells(const std::vector<std::string>& texts) {
  std::vector<WorkbookCell> cells;
  for (const std::string& text : texts) cells.push_back({text, true});
  return cells;
}

}  // namespace

WorkbookOverview overview_layout(std::span<const std::string> band_labels) {
  WorkbookOverview overview;
  overview.headings = table_headings(band_labels);
  for (std::size_t c = 0; c < overview.headings.size(); ++c) {
    if (overview.headings[c] == "平均点") overview.mean_column = c;
    if (overview.headings[c].ends_with("(%)")) overview.band_share_columns.push_back(c);
  }
  return overview;
}

WorkbookRow overview_row(const ClassFigures& figures, const std::string& data_name, const std::string& report_name) {
  WorkbookRow row{{data_name, false}, {report_name, false}};
  for (WorkbookCell& cell : number_cells(figure_cells(figures))) row.push_back(std::move(cell));
  for (WorkbookCell& cell : number_cells(band_cells(figures))) row.push_back(std::move(cell));
  return row;
}

std::vector<WorkbookFigure> summary_figures(const ClassFigures& figures) {
  const std::vector<std::string> headings = table_headings({});
  const std::vector<WorkbookCell> cells = number_cells(figure_cells(figures));
  std::vector<WorkbookFigure> summary;
  for (std::size_t i = 0; i < cells.size() && kNameColumns + i < headings.size(); ++i)
    summary.push_back({headings[kNameColumns + i], cells[i]});
  return summary;
}

}  // namespace sd
