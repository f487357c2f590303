// The chart page of a command-line run: one self-contained HTML file (UTF-8,
// inline SVG and CSS, nothing loaded from elsewhere) with the year's overview
// and each class's block distribution, every figure with the digits of the
// report and the comparison table. Pure: figures in, bytes out, the same
// bytes for the same figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/figures/table.h"
#include "output/page/block_chart.h"
#include "stats/class_figures.h"

namespace sd {

// One score column of a data file whose report was written.
struct ChartClass {
  std::string data_name;    // as given on the command line, in UTF-8 (any bytes are escaped)
  std::string report_name;  // likewise
  std::string subject;      // the score column's heading when the run reads several; else empty
  ClassFigures figures;     // its names are not used here
  BlockChart chart;
  // The frequency table; none when the chart is an outline.
  std::optional<Table> frequency;
};

// The overview's tables: the comparison table of the run, its cells as its
// file and the workbook hold them. The band columns are shown in a table of
// their own, under the others.
struct ChartOverview {
  Table table;
  std::size_t class_rows = 0;     // the rows of classes; those after them are of all classes
  std::size_t name_columns = 1;   // the first columns, that name a row in the bands' table too (file, subject)
  std::size_t first_band_column = 0;  // the band columns run from here to the end; none: the headings' count
};

struct ChartPageContent {
  std::string title = "得点分布";  // UTF-8 (any bytes are escaped)
  std::vector<ChartClass> classes;
  // With it, the overview comes first: a box plot of the classes and the tables.
  std::optional<ChartOverview> overview;
  std::vector<ChartCut> cuts;  // rising; none without grade bands
};

std::string chart_page(const ChartPageContent& content);

// True when `first_bytes` (the first kilobytes of a file) carry the mark of
// a chart page that this program wrote, which a new page may replace.
bool is_chart_page(std::string_view first_bytes);

}  // namespace sd
