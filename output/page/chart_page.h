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

#include "output/page/block_chart.h"
#include "stats/class_figures.h"

namespace sd {

// One data file whose report was written.
struct ChartClass {
  std::string data_name;    // as given on the command line, in UTF-8 (any bytes are escaped)
  std::string report_name;  // likewise
  ClassFigures figures;     // its names are not used here
  BlockChart chart;
  // The frequency table's rows, heading first, cells in UTF-8; none when the
  // chart is an outline.
  std::vector<std::vector<std::string>> frequency_rows;
};

struct ChartPageContent {
  std::string title = "得点分布";  // UTF-8 (any bytes are escaped)
  std::vector<ChartClass> classes;
  // The figures of all files together; with it, the overview comes first.
  std::optional<ClassFigures> all;
  std::vector<ChartCut> cuts;  // rising; none without grade bands
  // The heading of each band in UTF-8, as the comparison table heads it (the
  // label, or the name and the label); none without grade bands.
  std::vector<std::string> band_labels;
};

std::string chart_page(const ChartPageContent& content);

// True when `first_bytes` (the first kilobytes of a file) carry the mark of
// a chart page that this program wrote, which a new page may replace.
bool is_chart_page(std::string_view first_bytes);

}  // namespace sd
