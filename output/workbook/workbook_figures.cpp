#include "output/workbook/workbook_figures.h"

#include <string>

#include "output/figures/figure_cells.h"

namespace sd {

namespace {

// The columns before the figures: the data file and the report.
constexpr std::size_t kNameColumns = 2;

}  // namespace

std::vector<WorkbookFigure> summary_figures(const ClassFigures& figures) {
  const std::vector<std::string> headings = figure_headings();
  std::vector<Cell> cells = figure_cells(figures);
  std::vector<WorkbookFigure> summary;
  for (std::size_t i = 0; i < cells.size() && kNameColumns + i < headings.size(); ++i)
    summary.push_back({headings[kNameColumns + i], std::move(cells[i])});
  return summary;
}

}  // namespace sd
